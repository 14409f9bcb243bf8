/*
 * Reads a key script into cues: ParseKeyScript splits it at commas, ParseCue splits each item at
 * its first colon, and two helpers read the count and the key name. One bad item fails the whole
 * script.
 */
#include "window_keys.h"

#include <charconv>
#include <sstream>
#include <utility>

namespace fxhost {

namespace {

bool ParseCount(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, status] = std::from_chars(text.data(), end, value);
    // Reading stops at the first character that is not part of the number, so "3x" fails on stop;
    // "-3" fails on its sign and a number too large on status.
    return !text.empty() && status == std::errc{} && stop == end && value >= 0;
}

bool ParseKeyName(const std::string& name, WindowKey& key) {
    static const std::pair<const char*, WindowKey> kNames[] = {
        {"space", WindowKey::kPause}, {"right", WindowKey::kStep},    {"r", WindowKey::kRestart},
        {"s", WindowKey::kSave},      {"esc", WindowKey::kQuit},      {"1", WindowKey::kOneToOne},
        {"plus", WindowKey::kZoomIn}, {"minus", WindowKey::kZoomOut}, {"0", WindowKey::kFit},
        {"close", WindowKey::kClose}};
    for (const auto& [text, value] : kNames) {
        if (name == text) {
            key = value;
            return true;
        }
    }
    return false;
}

bool ParseCue(const std::string& item, KeyCue& cue) {
    const size_t colon = item.find(':');
    if (colon == std::string::npos || !ParseKeyName(item.substr(colon + 1), cue.key)) return false;
    const std::string when = item.substr(0, colon);
    // "+500:esc" sets delayMs to 500; without the plus, delayMs keeps its -1, which marks a cue
    // that waits for its tick.
    if (!when.empty() && when[0] == '+') return ParseCount(when.substr(1), cue.delayMs);
    return ParseCount(when, cue.tick);
}

}  // namespace

bool ParseKeyScript(const std::string& text, std::vector<KeyCue>& cues) {
    if (text.empty() || text.back() == ',') return false;  // getline drops a last empty item
    std::istringstream items(text);
    std::string item;
    std::vector<KeyCue> parsed;
    while (std::getline(items, item, ',')) {
        KeyCue cue;
        if (!ParseCue(item, cue)) return false;
        parsed.push_back(cue);
    }
    if (parsed.empty()) return false;
    // Added only once every item has parsed, so a false return leaves the caller's cues untouched.
    cues.insert(cues.end(), parsed.begin(), parsed.end());
    return true;
}

}  // namespace fxhost
