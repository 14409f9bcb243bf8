// Fuzz target: the command checker on any command text, for either plug-in. Beyond the
// sanitizers' checks, every finding must stay within the command, be one printable line, and
// report a wrapped value as the plug-ins' ReadInt reads it at that place.
#include <cstdint>
#include <string>
#include <string_view>

#include "command_check.h"
#include "failure.h"
#include "read_int.h"

namespace {

using fuzzing::Fail;

void CheckText(const std::string& text) {
    if (text.empty() || text.size() > 1000) Fail("finding text of %zu bytes", text.size());
    for (const char c : text) {
        if (c < 0x20 || c >= 0x7f) Fail("unprintable byte 0x%02x in '%s'", c & 0xff, text.c_str());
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
    for (const fxcommands::Finding& finding : fxcommands::CheckCommand(plugin, command)) {
        CheckText(finding.text);
        if (finding.position < 0 || static_cast<size_t>(finding.position) > command.size()) {
            Fail("position %d beyond a command of %zu bytes", finding.position, command.size());
        }
        if (finding.kind == fxcommands::FindingKind::wrapped) CheckWrappedValue(finding, command);
    }
    return 0;
}
