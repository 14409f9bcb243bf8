/*
 * Formats printf-style messages for ConsoleWrite and turns UTF-8 into the UTF-16 a Windows console
 * takes. The two functions share no state: ConsolePrint passes its bytes on undecoded, and on
 * Windows ConsoleWrite calls ConsoleCharacters when the handle is a console.
 */
#include "console_text.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace fxhost {

void ConsolePrint(ConsoleStream stream, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    // The measuring vsnprintf uses up its argument list, so the second pass needs its own copy.
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (length > 0) {
        // One more byte for vsnprintf's closing NUL, which the view leaves out.
        std::vector<char> text(size_t(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        ConsoleWrite(stream, std::string_view(text.data(), size_t(length)));
    }
    va_end(again);
}

std::u16string ConsoleCharacters(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    for (size_t i = 0; i < size;) {
        const unsigned char lead = bytes[i];
        // The length of the sequence and the smallest code point it may stand for.
        const int length = lead < 0x80                   ? 1
                           : lead >= 0xC2 && lead < 0xE0 ? 2
                           : lead >= 0xE0 && lead < 0xF0 ? 3
                           : lead >= 0xF0 && lead < 0xF5 ? 4
                                                         : 0;
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & (0x7F >> length);
        bool valid = length > 0 && i + size_t(length) <= size;
        for (int k = 1; valid && k < length; ++k) {
            const unsigned char next = bytes[i + size_t(k)];
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms fail here: E0 80 80 decodes to 0, below the 0x800 of three bytes.
        valid =
            valid && code >= kLeast[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            out.push_back(u'\uFFFD');
            // Skips one byte only, so a good character after a broken sequence survives: E3 41
            // gives U+FFFD, then "A".
            ++i;
            continue;
        }
        i += size_t(length);
        if (code == '\n') out.push_back(u'\r');
        if (code >= 0x10000) {
            // A surrogate pair: U+1F600 less 0x10000 is 0xF600, giving D83D DE00.
            out.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(code));
        }
    }
    return out;
}

}  // namespace fxhost
