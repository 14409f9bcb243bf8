/*
 * Makes scene text of a file's raw bytes and finds where text stops being UTF-8.
 * SceneTextFromBytes first refuses known pictures, then converts UTF-16 if a byte-order mark
 * announces it, and passes other bytes on unchanged. Those are checked later: ParseScene calls
 * FirstNonUtf8Byte on each line, so that its message can name the line.
 */
#include "scene_text.h"

#include <array>

#include "scene.h"
#include "utf16_names.h"

namespace fxhost {

namespace {

// The views are made from plain literals, whose length ends at the first NUL; a signature that
// contains one would need its length given.
struct PictureSignature {
    std::string_view start;
    std::string_view kind;
};

// What a picture file starts with. WebP is RIFF....WEBP, checked apart.
constexpr std::array<PictureSignature, 5> kPictures{{
    {"\x89PNG\r\n\x1A\n", "a PNG picture"},
    {"\xFF\xD8\xFF", "a JPEG picture"},
    {"GIF87a", "a GIF picture"},
    {"GIF89a", "a GIF picture"},
    {"8BPS", "a Photoshop picture"},
}};

// An empty answer means that no known picture was recognised.
std::string_view PictureKind(std::string_view bytes) {
    for (const PictureSignature& picture : kPictures) {
        if (bytes.starts_with(picture.start)) return picture.kind;
    }
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP")
        return "a WebP picture";
    // A BMP file's header holds its own length, which no scene's first line does.
    if (bytes.size() >= 14 && bytes.starts_with("BM")) {
        // char may be signed, so each byte passes through uint8_t first; otherwise 0x80 and above
        // would fill the upper bits with ones.
        const auto byte = [&](size_t i) { return uint32_t(uint8_t(bytes[i])); };
        // The lowest byte comes first: 36 10 00 00 gives 0x1036, or 4150.
        const uint32_t length = byte(2) | byte(3) << 8 | byte(4) << 16 | byte(5) << 24;
        if (length == bytes.size()) return "a BMP picture";
    }
    return {};
}

// UTF-16 of the given end made UTF-8; a lone surrogate is a fault of the line it is on.
std::string Utf8OfUtf16Bytes(std::string_view bytes, bool bigEnd, const std::string& file) {
    // unit reads two bytes at a time, so an odd count would make it read past the end.
    if (bytes.size() % 2 != 0) {
        throw ErrorAt(file, 0, "the scene is UTF-16 text with an odd number of bytes");
    }
    const auto unit = [&](size_t i) {
        const uint32_t first = uint8_t(bytes[i]), second = uint8_t(bytes[i + 1]);
        return bigEnd ? first << 8 | second : second << 8 | first;
    };
    std::string text;
    text.reserve(bytes.size());
    int line = 1;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        uint32_t code = unit(i);
        // The bound on i + 3 makes sure that a whole second unit is there before it is read.
        if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) < 0xE000) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i then passes the second half.
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (code >= 0xD800 && code < 0xE000) {
            throw ErrorAt(file, line, "the line is not valid UTF-16 text: save the scene as UTF-8");
        }
        // Counted from 1 at each "\n", as ParseScene does, so both name the same line.
        if (code == '\n') ++line;
        AppendUtf8(code, text);
    }
    return text;
}

}  // namespace

std::string SceneTextFromBytes(const std::vector<uint8_t>& bytes, const std::string& file) {
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string_view picture = PictureKind(view);
    if (!picture.empty()) {
        throw ErrorAt(file, 0,
                      std::string(picture) +
                          ", not a scene: a scene is a text file that names its pictures in "
                          "its background and sprite lines");
    }
    // The mark is cut off before decoding, so it does not become a character of the first line.
    if (view.starts_with("\xFF\xFE")) return Utf8OfUtf16Bytes(view.substr(2), false, file);
    if (view.starts_with("\xFE\xFF")) return Utf8OfUtf16Bytes(view.substr(2), true, file);
    return std::string(view);
}

std::optional<size_t> FirstNonUtf8Byte(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // 80 to BF only continue a character, C0 and C1 could only start overlong forms, and F5
        // and above lie past U+10FFFF; all of them get length 0.
        const size_t length = lead >= 0xC2 && lead < 0xE0   ? 2
                              : lead >= 0xE0 && lead < 0xF0 ? 3
                              : lead >= 0xF0 && lead < 0xF5 ? 4
                                                            : 0;
        if (length == 0 || i + length > text.size()) return i;
        for (size_t k = 1; k < length; ++k) {
            // The answer is where the broken character starts, not the byte that broke it.
            if ((bytes[i + k] & 0xC0) != 0x80) return i;
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        const unsigned char second = bytes[i + 1];
        // E0 9F BF would be U+07FF, which fits in two bytes; ED A0 80 would be the surrogate
        // U+D800, and F4 90 80 80 would be U+110000.
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
            (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
            return i;
        }
        i += length;
    }
    return std::nullopt;
}

}  // namespace fxhost
