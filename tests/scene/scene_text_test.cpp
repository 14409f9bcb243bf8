// Scene files as Windows editors save them: UTF-16 with a byte-order mark of either end read
// as the UTF-8 text they hold; text in a code page refused at its line with what to do; a
// picture given as a scene named as what it is.
#include "scene_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene.h"
#include "test_files.h"

namespace {

using fxhost::ReadSceneFile;
using fxhost::Scene;
using fxhost::SceneError;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A scene with a Japanese and an accented name, CR LF line ends as Notepad writes them.
const std::string kUtf8Scene =
    "screen 64 48\r\nbackground \xE6\xA1\x9C caf\xC3\xA9.png\r\nplugin fallpetal\r\n"
    "ticks 10\r\nat 3 fallpetal i,\xF0\x9F\x8C\xB8.png,1,a.png,1,b.png,1\r\n";

// The UTF-16 of a UTF-8 text, little or big end first, after a byte-order mark.
std::string Utf16WithMark(const std::string& utf8, bool bigEnd) {
    std::string out = bigEnd ? "\xFE\xFF" : "\xFF\xFE";
    const auto put = [&](uint32_t unit) {
        const char high = char(unit >> 8), low = char(unit & 0xFF);
        out += bigEnd ? std::string{high, low} : std::string{low, high};
    };
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = uint8_t(utf8[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) code = code << 6 | (uint8_t(utf8[i + k]) & 0x3F);
        i += length;
        if (code >= 0x10000) {
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            put(code);
        }
    }
    return out;
}

Scene ReadText(const hosttest::ScratchDirectory& dir, const std::string& bytes) {
    const std::string path = dir.File("notepad.scene");
    hosttest::WriteText(path, bytes);
    return ReadSceneFile(path);
}

TEST(SceneText, Utf16WithEitherByteOrderMarkReadsAsItsUtf8) {
    hosttest::ScratchDirectory dir;
    const Scene expected = ReadText(dir, kUtf8Scene);
    for (const bool bigEnd : {false, true}) {
        SCOPED_TRACE(bigEnd ? "big end" : "little end");
        const Scene scene = ReadText(dir, Utf16WithMark(kUtf8Scene, bigEnd));
        EXPECT_EQ(scene.background, expected.background);
        EXPECT_EQ(scene.background, "\xE6\xA1\x9C caf\xC3\xA9.png");
        ASSERT_EQ(scene.timeline.size(), 1u);
        EXPECT_EQ(scene.timeline[0].command, expected.timeline[0].command);
        EXPECT_EQ(scene.timeline[0].line, 5);
        EXPECT_EQ(scene.ticks, 10);
    }
    const Scene marked = ReadText(dir, "\xEF\xBB\xBF" + kUtf8Scene);
    EXPECT_EQ(marked.background, expected.background) << "a UTF-8 byte-order mark is skipped";
}

struct Refusal {
    const char* what;
    std::string bytes;
    std::string message;
};

class SceneTextRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(SceneTextRefusals, SayWhatTheFileIsAndWhatToDo) {
    hosttest::ScratchDirectory dir;
    const Refusal& refusal = GetParam();
    const std::string path = dir.File("notepad.scene");
    EXPECT_THAT([&] { ReadText(dir, refusal.bytes); },
                ::testing::ThrowsMessage<SceneError>(StartsWith(path + refusal.message)));
}

const std::string kSaveAsUtf8 = "save the scene as UTF-8 (in Notepad: Save As, Encoding UTF-8)";

INSTANTIATE_TEST_SUITE_P(
    Files, SceneTextRefusals,
    ::testing::Values(
        // "ANSI" on a Japanese system: 桜.png in Shift-JIS.
        Refusal{"Shift-JIS", "screen 64 48\r\nbackground \x8D\xF7.png\r\n",
                ":2: the line is not UTF-8 text (byte 12): " + kSaveAsUtf8},
        Refusal{"Latin-1", "screen 64 48\nplugin fallpetal\nbackground caf\xE9.png\n",
                ":3: the line is not UTF-8 text (byte 15): " + kSaveAsUtf8},
        Refusal{"overlong", "screen 64 48\n# \xC0\xAF\n",
                ":2: the line is not UTF-8 text (byte 3)"},
        Refusal{"surrogate", "# \xED\xA0\x80\n", ":1: the line is not UTF-8 text (byte 3)"},
        Refusal{"cut short", "ticks 3\n# \xE6\xA1", ":2: the line is not UTF-8 text (byte 3)"},
        Refusal{"past U+10FFFF", "# \xF4\x90\x80\x80\n", ":1: the line is not UTF-8 text"},
        Refusal{"UTF-16 cut in half", "\xFF\xFEs\0c\0r", ": the scene is UTF-16 text with an odd"},
        Refusal{"a lone surrogate", std::string("\xFF\xFE#\0\n\0#\0\x00\xD8\n\0", 12),
                ":2: the line is not valid UTF-16 text: save the scene as UTF-8"},
        Refusal{"PNG", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
                ": a PNG picture, not a scene: a scene is a text file that names its pictures"},
        Refusal{"JPEG", "\xFF\xD8\xFF\xE0 JFIF", ": a JPEG picture, not a scene"},
        Refusal{"GIF", "GIF89a\x01\x00", ": a GIF picture, not a scene"},
        Refusal{"WebP", std::string("RIFF\x04\0\0\0WEBPVP8 ", 16), ": a WebP picture, not a scene"},
        Refusal{"BMP", std::string("BM\x10\0\0\0\0\0\0\0\x0E\0\0\0\0\0", 16),
                ": a BMP picture, not a scene"}),
    [](const ::testing::TestParamInfo<Refusal>& param) {
        std::string name;
        for (const char c : std::string(param.param.what)) name += std::isalnum(c) ? c : '_';
        return name;
    });

TEST(SceneText, TextBeginningLikeAPictureHeaderIsStillAScene) {
    hosttest::ScratchDirectory dir;
    // "BM" whose next bytes are no length of the file is text, refused as text.
    EXPECT_THAT([&] { ReadText(dir, "BMW 3\n"); },
                ::testing::ThrowsMessage<SceneError>(HasSubstr("unknown keyword 'BMW'")));
}

}  // namespace
