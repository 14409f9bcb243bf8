/*
 * Turns the text of a scene into a Scene, or throws a SceneError that names the file and, where
 * there is one, the line. ReadSceneFile fetches the bytes, has SceneTextFromBytes make text of
 * them and passes it to ParseScene, which cuts it into lines and gives those with content to a new
 * LineParser. These parsers share one Scene and one SceneIndex, so a line can be checked against
 * the lines above it. Rules that need the whole scene wait for CheckComplete, after the last line.
 */
#include "scene.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iostream>
#include <new>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "message_text.h"
#include "nul_in_name.h"
#include "path_display.h"
#include "picture_paths.h"
#include "regular_file.h"
#include "regular_file_reader.h"
#include "scene_text.h"

namespace fxhost {

namespace {

constexpr int32_t kMaxScreenSide = 8192;
// Ticks count from 0, so the highest tick a scene can have is 99999.
constexpr int32_t kMaxTicks = 100000;
constexpr int32_t kMaxRate = 100;
constexpr int32_t kMaxPaints = 8;
// Scenes are short texts; a file beyond this is not a scene (and could be a device).

// Text from the scene as a message shows it: long text cut, with its length.
std::string Quoted(const std::string& text) {
    // Appended, not "'" + text: GCC 12 misreads that as an overlapping copy in the 32-bit build.
    std::string quoted = "'";
    return quoted.append(ShortenForMessage(text)).append("'");
}

// The "\r" among the blanks is what lets lines end in CR LF: ParseScene cuts at "\n" only. Text of
// blanks alone becomes empty.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Splits off the first word; the rest has its leading blanks removed.
std::string TakeWord(std::string& rest) {
    // The text must not start with a blank, or the word comes out empty. Parse gets trimmed
    // content and the rest is trimmed here, so an empty word means that nothing is left.
    const size_t end = rest.find_first_of(" \t");
    std::string word = rest.substr(0, end);
    // substr throws for a start of npos, so text of a single word is handled apart.
    rest = end == std::string::npos ? "" : Trim(rest.substr(end));
    return word;
}

// A leading "stretch", "fit" or "fill" word, taken off the text; stretch when there is none.
PictureFit TakeFit(std::string& text) {
    static constexpr std::pair<const char*, PictureFit> kFits[] = {
        {"stretch", PictureFit::stretch}, {"fit", PictureFit::fit}, {"fill", PictureFit::fill}};
    // The word is only looked at here and taken off once it matches as a whole: "fit sky.png"
    // leaves "sky.png", while "fitting.png" stays untouched.
    const std::string first = text.substr(0, text.find_first_of(" \t"));
    for (const auto& [word, fit] : kFits) {
        if (first != word) continue;
        TakeWord(text);
        return fit;
    }
    return PictureFit::stretch;
}

// from_chars takes a minus sign but no leading blank or plus. Reaching the end refuses "12x", and
// a number too large for int32_t also gives false. The value may have been written even when the
// answer is false, as 12 is for "12x".
bool ParseInt(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    const auto [stop, status] = std::from_chars(text.data(), end, value);
    return !text.empty() && status == std::errc{} && stop == end;
}

// What the lines read so far declared, by key, so that each line's check for a repeat or a
// reference takes constant time however long the scene is.
struct SceneIndex {
    std::unordered_map<int32_t, int> spriteLines;      // sprite number -> its line
    std::unordered_map<std::string, int> pluginLines;  // plug-in name -> its line
};

// Reads one line into the shared Scene. The methods take words off the front of rest_, so the
// order of their calls is the order of the fields on the line.
class LineParser {
public:
    LineParser(Scene& scene, SceneIndex& index, int line)
        : scene_(scene), index_(index), line_(line) {}

    void Parse(std::string rest) {
        const std::string keyword = TakeWord(rest);
        rest_ = rest;
        if (keyword == "screen") return Screen();
        if (keyword == "background") return Background();
        if (keyword == "sprite") return Sprite();
        if (keyword == "plugin") return Plugin();
        if (keyword == "ticks") return Ticks();
        if (keyword == "rate") return Rate();
        if (keyword == "paints") return Paints();
        if (keyword == "output") return Output();
        if (keyword == "frames") return Frames();
        if (keyword == "seed") return Seed();
        if (keyword == "at") return At();
        Fail("unknown keyword " + Quoted(keyword));
    }

private:
    // Throwing may leave the Scene half filled; it is local to ParseScene and is dropped with the
    // exception, so no method has to undo its changes.
    [[noreturn]] void Fail(const std::string& message) const {
        throw ErrorAt(scene_.file, line_, message);
    }

    std::string Word(const char* what) {
        std::string word = TakeWord(rest_);
        if (word.empty()) Fail(std::string("missing ") + what);
        return word;
    }

    // Both bounds are allowed values. The text must be a number before its range is checked, so
    // the two faults get different messages.
    int32_t Number(const char* what, int32_t low, int32_t high) {
        const std::string word = Word(what);
        int32_t value = 0;
        if (!ParseInt(word, value)) {
            Fail(std::string(what) + " " + Quoted(word) + " is not a number");
        }
        if (value < low || value > high) {
            Fail(std::string(what) + " " + ShortenForMessage(word) + " is out of range " +
                 std::to_string(low) + ".." + std::to_string(high));
        }
        return value;
    }

    // For the last field of a line: it takes everything left, so a path or command may contain
    // blanks. It leaves rest_ as it is, and NoMore after it would therefore fail.
    std::string Rest(const char* what) {
        if (rest_.empty()) Fail(std::string("missing ") + what);
        return rest_;
    }

    void NoMore() const {
        if (!rest_.empty()) Fail("unexpected " + Quoted(rest_) + " at the end of the line");
    }

    // Lines that may appear once: a second one is a fault naming both.
    void Once(const char* keyword, int& firstLine) {
        // Lines are numbered from 1, so 0 stands for a line not seen yet.
        if (firstLine != 0) {
            Fail(std::string("a second '") + keyword + "' line; the first is on line " +
                 std::to_string(firstLine));
        }
        firstLine = line_;
    }

    void Screen() {
        Once("screen", scene_.screenLine);
        // The lower bound of 2 keeps 0 free to mean that no screen line was read, which
        // CheckComplete relies on.
        scene_.width = Number("screen width", 2, kMaxScreenSide);
        scene_.height = Number("screen height", 2, kMaxScreenSide);
        NoMore();
    }

    void Background() {
        Once("background", scene_.backgroundLine);
        // The fit word has to come off first, or Rest would make it part of the picture's name.
        scene_.backgroundFit = TakeFit(rest_);
        scene_.background = Rest("background picture");
    }

    void Sprite() {
        SpriteLine sprite;
        // Every int32_t is a valid sprite number, negative ones too; only a repeat is refused,
        // below.
        sprite.number = Number("sprite number", INT32_MIN, INT32_MAX);
        sprite.cells = Number("cell count", 1, 4096);
        sprite.file = Rest("sprite picture");
        sprite.line = line_;
        // emplace leaves an existing entry alone and returns it, so one lookup both finds the
        // repeat and gives the line of the first declaration.
        const auto [first, added] = index_.spriteLines.emplace(sprite.number, line_);
        if (!added) {
            Fail("sprite " + std::to_string(sprite.number) + " is already declared on line " +
                 std::to_string(first->second));
        }
        scene_.sprites.push_back(sprite);
    }

    void Plugin() {
        // The values in braces are evaluated from left to right: Word takes the name off rest_
        // before rest_ is copied as the argument. "plugin snow 1,2" gives the name "snow" and the
        // argument "1,2", which may also be empty.
        PluginLine plugin{Word("plug-in name"), rest_, line_};
        if (!IsPlainName(plugin.name)) {
            Fail("plug-in name " + Quoted(plugin.name) +
                 " must be a plain name (letters, digits, _ -)");
        }
        const auto [first, added] = index_.pluginLines.emplace(plugin.name, line_);
        if (!added) {
            Fail("plug-in " + Quoted(plugin.name) + " is already loaded on line " +
                 std::to_string(first->second));
        }
        scene_.plugins.push_back(plugin);
    }

    void Ticks() {
        Once("ticks", scene_.ticksLine);
        // At least 1, so that 0 still tells CheckComplete that the line is missing.
        scene_.ticks = Number("tick count", 1, kMaxTicks);
        NoMore();
    }

    void Rate() {
        Once("rate", scene_.rateLine);
        scene_.rate = Number("frame rate", 1, kMaxRate);
        NoMore();
    }

    void Paints() {
        Once("paints", scene_.paintsLine);
        scene_.paints = Number("paint count", 1, kMaxPaints);
        NoMore();
    }

    void Output() {
        Once("output", scene_.outputLine);
        scene_.output = Rest("output path");
    }

    void Frames() {
        std::string why;
        // There is no Once here: a scene may have several frames lines, and each adds its ticks to
        // the same list. framesLine keeps the latest.
        if (!ParseTickList(Rest("frame ticks"), scene_.pngFrames, &why)) {
            Fail("frame ticks " + Quoted(rest_) + ": " + why);
        }
        scene_.framesLine = line_;
    }

    void Seed() {
        Once("seed", scene_.seedLine);
        // Number cannot read a seed, since its int32_t ends at 2147483647.
        const std::string word = Word("seed");
        uint32_t seed = 0;
        if (!ParseSeed(word, seed))
            Fail("seed " + Quoted(word) + " must be a number 0..4294967295");
        NoMore();
        // Set only when a line gives it, so a seed of 0 differs from no seed.
        scene_.seed = seed;
    }

    void At() {
        Cue cue;
        // The scene's own tick count may not be known yet, so this is only the outer limit;
        // CheckComplete compares the tick with scene.ticks.
        cue.tick = Number("tick", 0, kMaxTicks);
        cue.plugin = Word("plug-in name");
        cue.command = Rest("command");
        cue.line = line_;
        // Only plug-ins declared so far are in the index, so a plugin line has to stand above the
        // commands that use it.
        if (!index_.pluginLines.contains(cue.plugin)) {
            Fail("plug-in " + Quoted(cue.plugin) + " is not loaded by a plugin line above");
        }
        // Equal ticks are allowed and keep the order of their lines. PrintScript depends on this
        // order, as it prints the difference between neighbouring ticks as a wait.
        if (!scene_.timeline.empty() && cue.tick < scene_.timeline.back().tick) {
            Fail("tick " + std::to_string(cue.tick) + " comes after tick " +
                 std::to_string(scene_.timeline.back().tick) + ": ticks must not go back");
        }
        scene_.timeline.push_back(cue);
    }

    Scene& scene_;
    SceneIndex& index_;
    int line_;
    std::string rest_;
};

// An empty text has a lastLine of 0, and ErrorAt then leaves the line number out.
void CheckComplete(const Scene& scene, int lastLine) {
    if (scene.width == 0) throw ErrorAt(scene.file, lastLine, "the scene has no 'screen' line");
    if (scene.ticks == 0) throw ErrorAt(scene.file, lastLine, "the scene has no 'ticks' line");
    if (scene.plugins.empty()) {
        throw ErrorAt(scene.file, lastLine, "the scene has no 'plugin' line");
    }
    // Checked only now because the ticks line may stand below the frames and at lines. With 30
    // ticks the last valid one is 29.
    for (const int32_t tick : scene.pngFrames) {
        if (tick >= scene.ticks) {
            throw ErrorAt(scene.file, scene.framesLine,
                          "frame " + std::to_string(tick) + " is past the last tick " +
                              std::to_string(scene.ticks - 1));
        }
    }
    for (const Cue& cue : scene.timeline) {
        if (cue.tick >= scene.ticks) {
            throw ErrorAt(scene.file, cue.line,
                          "tick " + std::to_string(cue.tick) + " is past the last tick " +
                              std::to_string(scene.ticks - 1));
        }
    }
}

// The source that ReadSceneFile hands to ReadCapped. Answers the number of bytes read, or -1 with
// the reason.
int64_t ReadStandardInput(uint8_t* into, size_t count, std::string& reason) {
    std::cin.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
    // A read that meets the end of input sets the fail bit too, so only bad() marks a real error;
    // gcount then gives the bytes that did arrive, 0 at the end.
    if (std::cin.bad()) {
        reason = "read error";
        return -1;
    }
    return std::cin.gcount();
}

}  // namespace

SceneError ErrorAt(const std::string& file, int line, const std::string& message) {
    const std::string shown = PathForDisplay(file);
    if (line <= 0) return SceneError(EscapeForMessage(shown + ": " + message));
    return SceneError(EscapeForMessage(shown + ":" + std::to_string(line) + ": " + message));
}

Scene ParseScene(const std::string& text, const std::string& file) {
    Scene scene;
    scene.file = file;
    scene.directory = DirectoryOfFile(file);
    const std::string byteOrderMark = "\xEF\xBB\xBF";
    // compare copes with a text shorter than three bytes: it is simply unequal, and nothing is
    // skipped. The view points into text, so no copy is made.
    const std::string_view body = std::string_view(text).substr(
        text.compare(0, 3, byteOrderMark) == 0 ? byteOrderMark.size() : 0);
    SceneIndex index;
    int line = 0;
    for (size_t start = 0; start < body.size();) {
        // A last line without "\n" ends at the end of the text. For "a\nb" the lines start at 0
        // and 2, then start becomes 4 and the loop ends; a final "\n" adds no empty line.
        const size_t end = std::min(body.find('\n', start), body.size());
        const std::string raw(body.substr(start, end - start));
        start = end + 1;
        // Blank lines and comments count too, so the numbers match those in an editor.
        ++line;
        // Every name and command of a scene reaches the system or a plug-in as a C text.
        if (const auto nul = NulPosition(raw))
            throw ErrorAt(file, line, NulMessage("the line", *nul));
        // Names reach the system and commands the plug-ins as UTF-8; a scene saved in a
        // code page ("ANSI" in Notepad) would name other files than it shows.
        if (const auto byte = FirstNonUtf8Byte(raw)) {
            // The offset counts from 0, the message from 1.
            throw ErrorAt(file, line,
                          "the line is not UTF-8 text (byte " + std::to_string(*byte + 1) +
                              "): save the scene as UTF-8 (in Notepad: Save As, Encoding UTF-8)");
        }
        const std::string content = Trim(raw);
        // This comes after the checks above, so a comment must be valid UTF-8 as well. Only a "#"
        // at the start makes a comment; the one in a background colour does not.
        if (content.empty() || content.front() == '#') continue;
        LineParser(scene, index, line).Parse(content);
    }
    CheckComplete(scene, line);
    return scene;
}

Scene ReadSceneFile(const std::string& path) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? kStandardInputName : path;
    try {
        std::vector<uint8_t> bytes;
        std::string error;
        const bool read = standardInput
                              ? ReadCapped(ReadStandardInput, kMaxSceneBytes, bytes, error)
                              : ReadRegularFile(path, kMaxSceneBytes, bytes, error);
        // The folder case is known by the wording of the reason alone; with any other wording the
        // general message below is given.
        if (!read && error == "is a directory") {
            throw ErrorAt(name, 0, "a folder, not a scene: give a single .scene file");
        }
        if (!read) throw ErrorAt(name, 0, "cannot read the scene: " + error);
        Scene scene = ParseScene(SceneTextFromBytes(bytes, name), name);
        // The directory was derived from the display name "stdin", which is no path; an empty one
        // leaves relative names as given.
        if (standardInput) scene.directory.clear();
        return scene;
    } catch (const std::bad_alloc&) {
        // Covers the parsing as well as the reading. A SceneError thrown above is not caught here
        // and passes through unchanged.
        throw ErrorAt(name, 0, "out of memory reading the scene");
    }
}

// Built by hand, as a scene without plug-ins would not pass CheckComplete. Its 30 ticks last one
// second at the default rate of 30.
Scene DarkStage(const std::string& file) {
    Scene scene;
    scene.file = file;
    scene.directory = DirectoryOfFile(file);
    scene.width = 640;
    scene.height = 360;
    scene.ticks = 30;
    return scene;
}

// all_of is true for an empty name, hence the separate test. The unsigned char keeps bytes above
// 127 from reaching isalnum as negative numbers, which it does not allow.
bool IsPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

// Reading into an unsigned type refuses any minus sign, and 4294967296 fails as out of range.
bool ParseSeed(const std::string& text, uint32_t& seed) {
    const char* end = text.data() + text.size();
    const auto [stop, status] = std::from_chars(text.data(), end, seed);
    return !text.empty() && status == std::errc{} && stop == end;
}

namespace {

// One item of a tick list: "30", "0-149" or "0-149/5" (every fifth tick from 0 to 149).
// Answers why it is not one, or "" once its ticks are added.
std::string AddTickItem(const std::string& item, std::vector<int32_t>& ticks) {
    const std::string quoted = Quoted(item);
    const size_t dash = item.find('-');
    const size_t slash = item.find('/');
    int32_t first = 0;
    int32_t last = 0;
    int32_t step = 1;
    // A dash in front is a sign, not a range: "-5" is read as a single tick and refused for being
    // negative.
    const bool isRange = dash != std::string::npos && dash > 0;
    if (!isRange) {
        if (slash != std::string::npos || !ParseInt(item, first) || first < 0) {
            return quoted + " is not a tick or a range such as 0-149 or 0-149/5";
        }
        last = first;
    } else {
        // In "0-149/5" the dash is at 1 and the slash at 5, so three characters, "149", are taken.
        // Without a slash the count is npos, which takes all the rest.
        const std::string to =
            item.substr(dash + 1, slash == std::string::npos ? slash : slash - dash - 1);
        if (!ParseInt(item.substr(0, dash), first) || first < 0 || !ParseInt(to, last) ||
            last < 0 ||
            (slash != std::string::npos &&
             (slash < dash || !ParseInt(item.substr(slash + 1), step)))) {
            return quoted + " is not a tick or a range such as 0-149 or 0-149/5";
        }
        if (last < first) return quoted + " runs backwards: write the first tick first";
        if (step <= 0) return quoted + " needs a step of 1 or more";
    }
    // Checked before anything is added, which also keeps one item to 100000 ticks at most.
    if (last >= kMaxTicks) {
        return quoted + " goes past tick " + std::to_string(kMaxTicks - 1) +
               ", the last a scene can have";
    }
    // The counter is 64 bits wide because the step may be as large as 2147483647, and adding that
    // to a tick can overflow int32_t.
    for (int64_t tick = first; tick <= last; tick += step) ticks.push_back(int32_t(tick));
    return {};
}

}  // namespace

// Adds to ticks without clearing it, and the items before a faulty one stay in it. Text with no
// items is accepted and adds nothing.
bool ParseTickList(const std::string& text, std::vector<int32_t>& ticks, std::string* why) {
    // Items are separated by commas and white space, any number of them.
    const auto separates = [](char c) {
        return c == ',' || std::isspace(static_cast<unsigned char>(c));
    };
    for (auto at = text.begin(); at != text.end();) {
        const auto end = std::find_if(at, text.end(), separates);
        if (end != at) {
            const std::string fault = AddTickItem(std::string(at, end), ticks);
            if (!fault.empty()) {
                if (why) *why = fault;
                return false;
            }
        }
        // Steps over one separator. Two in a row give an empty item, which the test above skips;
        // the end itself must not be stepped past.
        at = end == text.end() ? end : end + 1;
    }
    return true;
}

}  // namespace fxhost
