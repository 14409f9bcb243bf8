/*
 * Turns arbitrary bytes into text fit for a one-line message. CharacterAt decodes one character
 * strictly and answers length 0 for anything invalid; AppendShown steps through the bytes with it,
 * copying what is printable and escaping the rest. Shown and Quoted wrap that walk and mark a cut
 * with dots.
 */
#include "check_text.h"

namespace fxcommands {

namespace {

constexpr size_t kShownBytes = 40;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Characters that would break the line or act on a terminal: shown as their bytes.
bool IsControl(uint32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
    constexpr char kHex[] = "0123456789abcdef";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
}

// Shows the bytes up to the first character that would end past `limit`; answers whether
// every byte was shown.
bool AppendShown(std::string& out, std::string_view bytes, size_t limit) {
    size_t at = 0;
    while (at < bytes.size()) {
        const Utf8Character c = CharacterAt(bytes, at);
        // An invalid byte counts as a piece of length 1, so the walk always moves on and decoding
        // resumes at the next byte.
        const size_t length = c.length == 0 ? 1 : c.length;
        // The limit counts source bytes, not output: 40 control bytes are all shown and take 160
        // characters.
        if (at + length > limit) return false;
        const std::string_view piece = bytes.substr(at, length);
        if (c.length == 0 || IsControl(c.code)) {
            AppendEscaped(out, piece);
        } else {
            out += piece;
        }
        at += length;
    }
    return true;
}

}  // namespace

Utf8Character CharacterAt(std::string_view bytes, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    if (at >= bytes.size()) return {};
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {1, lead};
    size_t length = 0;
    uint32_t code = 0;
    // C0 and C1 are left out because they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return {};
    }
    if (length > bytes.size() - at) return {};
    for (size_t i = 1; i < length; ++i) {
        if (!IsContinuation(byte(i))) return {};
        code = code << 6 | (byte(i) & 0x3F);
    }
    // Indexed by length, it rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
    constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF) return {};
    if (code >= 0xD800 && code <= 0xDFFF) return {};
    return {length, code};
}

std::string Shown(std::string_view bytes) {
    std::string out;
    if (!AppendShown(out, bytes, kShownBytes)) out += "...";
    return out;
}

std::string Quoted(std::string_view bytes) {
    std::string quoted = "'";
    const bool whole = AppendShown(quoted, bytes, kShownBytes);
    return quoted.append(whole ? "'" : "'...");
}

}  // namespace fxcommands
