// Names between UTF-8 and UTF-16 for the Windows build's system calls: valid text as UTF-16
// has it, every other byte kept apart, and every name back exactly as it was.
#include "utf16_names.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using fxhost::Utf16FromUtf8;
using fxhost::Utf8FromUtf16;

std::wstring Units(std::initializer_list<uint32_t> units) {
    std::wstring wide;
    for (uint32_t unit : units) wide += static_cast<wchar_t>(unit);
    return wide;
}

TEST(Utf16Names, ValidTextIsItsUtf16) {
    const std::pair<std::string, std::wstring> cases[] = {
        {"a.png", Units({'a', '.', 'p', 'n', 'g'})},
        {"caf\xC3\xA9", Units({'c', 'a', 'f', 0xe9})},
        {"\xE6\xA1\x9C", Units({0x685c})},              // 桜
        {"\xF0\x9F\x98\x80", Units({0xd83d, 0xde00})},  // one past the 16-bit range
        {"\xEF\xBF\xBD", Units({0xfffd})},
    };
    for (const auto& [text, wide] : cases) EXPECT_EQ(Utf16FromUtf8(text), wide) << text;
}

TEST(Utf16Names, BytesThatAreNotUtf8AreKeptApart) {
    const std::pair<std::string, std::wstring> cases[] = {
        {"caf\xE9", Units({'c', 'a', 'f', 0xdce9})},                    // Latin-1
        {"\xC0\xAF", Units({0xdcc0, 0xdcaf})},                          // an overlong "/"
        {"\xED\xA0\x80", Units({0xdced, 0xdca0, 0xdc80})},              // a surrogate written out
        {"\xF4\x90\x80\x80", Units({0xdcf4, 0xdc90, 0xdc80, 0xdc80})},  // past U+10FFFF
        {"\xE6\xA1", Units({0xdce6, 0xdca1})},                          // cut short
        {"\x80x", Units({0xdc80, 'x'})},
    };
    for (const auto& [text, wide] : cases) {
        EXPECT_EQ(Utf16FromUtf8(text), wide);
        EXPECT_FALSE(fxhost::IsUtf8(text));
    }
    EXPECT_TRUE(fxhost::IsUtf8("caf\xC3\xA9 \xE6\xA1\x9C \xF0\x9F\xA9\xB0"));  // ..., U+1FA70
}

// Any bytes come back as they were, so that no two names share a path.
TEST(Utf16Names, EveryNameComesBackAsItWas) {
    std::mt19937 random(5);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 12, '\0');
        for (char& c : text) c = static_cast<char>(round % 2 ? random() : 0x80 + random() % 0x70);
        ASSERT_EQ(Utf8FromUtf16(Utf16FromUtf8(text)), text) << round;
    }
}

}  // namespace
