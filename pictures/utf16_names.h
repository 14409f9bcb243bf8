// UTF-8 names to UTF-16 and back, for the systems whose paths are UTF-16 (Windows), without
// ever failing: a byte that is not part of valid UTF-8 becomes the lone surrogate U+DC80 +
// its value less 0x80 (U+DC80..U+DCFF), and back again. So every name, valid or not, has a
// path of its own that differs from every other name's: invalid text names no file that
// valid text names, and is found only where a file of those very bytes could be.
#pragma once

#include <cstdint>
#include <string>

namespace fxhost {

inline std::wstring Utf16FromUtf8(const std::string& text) {
    std::wstring wide;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80         ? 1
                        : (lead >> 5) == 6  ? 2
                        : (lead >> 4) == 14 ? 3
                        : (lead >> 3) == 30 ? 4
                                            : 0;
        uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next >> 6) == 2;
            code = (code << 6) | (next & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
        constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        valid =
            valid && code >= kLeast[length] && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
        if (!valid) {
            wide += static_cast<wchar_t>(0xdc00 + lead);
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            wide += static_cast<wchar_t>(0xd800 + ((code - 0x10000) >> 10));
            wide += static_cast<wchar_t>(0xdc00 + ((code - 0x10000) & 0x3ff));
        } else {
            wide += static_cast<wchar_t>(code);
        }
        i += length;
    }
    return wide;
}

// True when every byte of the text is part of valid UTF-8.
inline bool IsUtf8(const std::string& text) {
    const std::wstring wide = Utf16FromUtf8(text);
    for (size_t i = 0; i < wide.size(); ++i) {
        const bool kept = wide[i] >= 0xdc80 && wide[i] <= 0xdcff;
        if (kept && (i == 0 || wide[i - 1] < 0xd800 || wide[i - 1] > 0xdbff)) return false;
    }
    return true;
}

inline void AppendUtf8(uint32_t code, std::string& text) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xc0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xe0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        text += static_cast<char>(0xf0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        text += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// The inverse of Utf16FromUtf8; a lone surrogate that no byte stands for (a name the system
// has that no UTF-8 text spells) is written as UTF-8 would write its value.
inline std::string Utf8FromUtf16(const std::wstring& wide) {
    std::string text;
    for (size_t i = 0; i < wide.size(); ++i) {
        const auto unit = static_cast<uint32_t>(wide[i]);
        const bool pair = unit >= 0xd800 && unit < 0xdc00 && i + 1 < wide.size() &&
                          wide[i + 1] >= 0xdc00 && wide[i + 1] <= 0xdfff;
        if (pair) {
            AppendUtf8(0x10000 + ((unit - 0xd800) << 10) + (uint32_t(wide[++i]) - 0xdc00), text);
        } else if (unit >= 0xdc80 && unit <= 0xdcff) {
            text += static_cast<char>(unit - 0xdc00);
        } else {
            AppendUtf8(unit, text);
        }
    }
    return text;
}

}  // namespace fxhost
