#include "check_text.h"

namespace fxcommands {

namespace {

constexpr size_t kShownBytes = 40;

void AppendByte(std::string& out, unsigned char byte) {
    if (byte >= 0x20 && byte < 0x7F) {
        out += static_cast<char>(byte);
        return;
    }
    constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

}  // namespace

std::string Shown(std::string_view bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size() && i < kShownBytes; ++i) {
        AppendByte(out, static_cast<unsigned char>(bytes[i]));
    }
    if (bytes.size() > kShownBytes) out += "...";
    return out;
}

std::string Quoted(std::string_view bytes) {
    const std::string shown = Shown(bytes);
    // Appended to a string that starts with the quote: GCC 12 misreads "'" + string as an
    // overlapping copy in the 32-bit build.
    std::string quoted = "'";
    if (bytes.size() > kShownBytes) return quoted.append(shown, 0, shown.size() - 3).append("'...");
    return quoted.append(shown).append("'");
}

}  // namespace fxcommands
