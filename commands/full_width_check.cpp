/*
 * Finds characters an input method typed in place of ASCII ones and words a single finding about
 * them. FullWidthFinding walks the text one UTF-8 character at a time, AsciiTwin maps each to its
 * ASCII form, and the first match is written out with its code and the twin to type. Later matches
 * only raise the total appended at the end.
 */
#include "full_width_check.h"

#include "check_text.h"

namespace fxcommands {

namespace {

constexpr uint32_t kIdeographicSpace = 0x3000;
constexpr uint32_t kFullWidthFirst = 0xFF01;
constexpr uint32_t kFullWidthLast = 0xFF5E;
constexpr uint32_t kFullWidthComma = 0xFF0C;

// The ASCII character a full-width one stands for; 0 for any other character.
char AsciiTwin(uint32_t code) {
    if (code == kIdeographicSpace) return ' ';
    if (code < kFullWidthFirst || code > kFullWidthLast) return 0;
    // The block follows ASCII order from '!', so the distance from its start gives the twin:
    // U+FF0C lies 11 past U+FF01, and '!' (33) plus 11 is 44, the comma.
    return static_cast<char>(code - kFullWidthFirst + '!');
}

std::string TwinName(char twin) {
    if (twin >= 'a' && twin <= 'z') return "letter " + std::string(1, twin);
    if (twin >= 'A' && twin <= 'Z') return "capital " + std::string(1, twin);
    if (twin >= '0' && twin <= '9') return "digit " + std::string(1, twin);
    switch (twin) {
        case ' ':
            return "space (an ideographic space)";
        case ',':
            return "comma";
        case '-':
            return "minus sign";
        case '|':
            return "vertical bar";
        case '.':
            return "full stop";
        case ':':
            return "colon";
        case ';':
            return "semicolon";
        case '+':
            return "plus sign";
        default:
            return std::string{'\'', twin, '\''};
    }
}

std::string CodeText(uint32_t code) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "U+";
    // Four hex digits are enough: a code that gets here has a twin, so it is at most U+FF5E.
    for (int shift = 12; shift >= 0; shift -= 4) text += kHex[(code >> shift) & 15];
    return text;
}

}  // namespace

std::optional<Finding> FullWidthFinding(std::string_view text, bool onlySeparators) {
    std::optional<Finding> first;
    int32_t count = 0;
    for (size_t at = 0; at < text.size();) {
        const Utf8Character c = CharacterAt(text, at);
        const char twin = AsciiTwin(c.code);
        const bool counts =
            c.length > 1 && twin != 0 &&
            (!onlySeparators || c.code == kFullWidthComma || c.code == kIdeographicSpace);
        if (counts && ++count == 1) {
            const std::string written(text.substr(at, c.length));
            first = Finding{FindingKind::fullWidth,
                            static_cast<int32_t>(at),
                            0,
                            written,
                            0,
                            "'" + written + "' (" + CodeText(c.code) + ") is a full-width " +
                                TwinName(twin) + ": use '" + std::string(1, twin) + "'"};
        }
        // A length of 0 still moves on by one byte; otherwise the loop would never end.
        at += c.length == 0 ? 1 : c.length;
    }
    if (first && count > 1) {
        first->text += " (the command holds " + std::to_string(count) + " full-width characters)";
    }
    return first;
}

}  // namespace fxcommands
