// The characters a Windows console is given for the programs' UTF-8 text: every letter as
// its UTF-16, line ends as CR LF, and bytes that are not UTF-8 as U+FFFD, never dropped.
#include "console_text.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    std::string utf8;
    std::u16string characters;
};

class ConsoleCharacters : public ::testing::TestWithParam<Case> {};

TEST_P(ConsoleCharacters, AreTheTextsUtf16) {
    EXPECT_EQ(fxhost::ConsoleCharacters(GetParam().utf8), GetParam().characters) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ConsoleCharacters,
    ::testing::Values(Case{"plain", "wrote out\\a.png\n", u"wrote out\\a.png\r\n"},
                      Case{"accented", "\xC3\xA9lan caf\xC3\xA9", u"\u00E9lan caf\u00E9"},
                      Case{"Japanese",
                           "\xE3\x82\xB7\xE3\x83\xBC\xE3\x83\xB3 \xE4\xBD\x9C\xE6\xA5\xAD",
                           u"\u30B7\u30FC\u30F3 \u4F5C\u696D"},
                      Case{"beyond the first plane", "\xF0\x9F\x8C\xB8", u"\U0001F338"},
                      Case{"Latin-1 byte", "caf\xE9!", u"caf\uFFFD!"},
                      Case{"cut short", "a\xE6\xA1", u"a\uFFFD\uFFFD"},
                      Case{"overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
                      Case{"surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                      Case{"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      Case{"NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}));

}  // namespace
