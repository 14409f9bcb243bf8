// Fuzz target: the command checker on any command text, for either plug-in, with or without
// the scene's sprite numbers, and on any plugin-line argument. Beyond the sanitizers' checks,
// every finding must stay within the text, be one printable line (printable ASCII and valid
// UTF-8 characters that are no controls), and report a wrapped value as the plug-ins' ReadInt
// reads it at that place.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check_text.h"
#include "command_check.h"
#include "failure.h"
#include "read_int.h"

namespace {

using fuzzing::Fail;

bool IsControl(uint32_t code) {
    return code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x2028 || code == 0x2029;
}

void CheckText(const std::string& text) {
    if (text.empty() || text.size() > 1000) Fail("finding text of %zu bytes", text.size());
    for (size_t at = 0; at < text.size();) {
        const fxcommands::Utf8Character c = fxcommands::CharacterAt(text, at);
        if (c.length == 0 || IsControl(c.code)) {
            Fail("unprintable byte 0x%02x in '%s'", text[at] & 0xff, text.c_str());
        }
        at += c.length;
    }
}

// The value a wrapped finding names, read afresh with ReadInt from where its text starts.
void CheckWrappedValue(const fxcommands::Finding& finding, std::string_view command) {
    const std::string text(command.substr(0, command.find('\0')));
    ReadCursor cursor = CursorAt(text.c_str() + finding.position);
    const int32_t read = ReadInt(cursor);
    if (read != finding.read) Fail("wrapped value %d, ReadInt reads %d", finding.read, read);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* plugin = (data[0] & 1) != 0 ? "agedfilm" : "fallpetal";
    const std::string_view command(reinterpret_cast<const char*>(data + 1), size - 1);
    static const fxcommands::DeclaredSprites declared{0, 1, 2, 10, 11, 12};
    const std::vector<fxcommands::Finding> findings =
        (data[0] & 4) != 0   ? fxcommands::CheckArgument(plugin, command)
        : (data[0] & 2) != 0 ? fxcommands::CheckCommand(plugin, command, &declared)
                             : fxcommands::CheckCommand(plugin, command);
    for (const fxcommands::Finding& finding : findings) {
        CheckText(finding.text);
        if (finding.position < 0 || static_cast<size_t>(finding.position) > command.size()) {
            Fail("position %d beyond a command of %zu bytes", finding.position, command.size());
        }
        if (finding.kind == fxcommands::FindingKind::wrapped) CheckWrappedValue(finding, command);
    }
    return 0;
}
