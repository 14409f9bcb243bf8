// Outside text in messages: every byte a terminal could misread comes out escaped, nothing is
// cut, and valid UTF-8 stays readable.
#include "message_text.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of strings through EscapeForMessage and compares each whole result with a literal.
// A row carries a label, the raw text and the text expected on screen; the fixture hands one row
// at a time to the single test body, which prints the label when a comparison fails. Both texts
// are std::string, so a NUL counts as an ordinary byte instead of ending the comparison.
struct Escape {
    const char* what;
    std::string text;
    std::string shown;
};

class MessageEscapes : public ::testing::TestWithParam<Escape> {};

TEST_P(MessageEscapes, ShowEveryByteUnambiguously) {
    EXPECT_EQ(fxhost::EscapeForMessage(GetParam().text), GetParam().shown) << GetParam().what;
}

using namespace std::string_literals;

// The NUL row needs its s suffix: a plain literal would become a std::string only up to the NUL.
// The CSI row splits its literal because a hex escape takes every hex digit after it, so "31"
// would join 9B.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageEscapes,
    ::testing::Values(Escape{"plain text", "petal.png: No such file", "petal.png: No such file"},
                      Escape{"NUL in the middle is shown, not cut", "a\0b.png"s, "a\\x00b.png"},
                      Escape{"terminal escape", "\x1b[2Jboom", "\\x1B[2Jboom"},
                      Escape{"tab, CR, LF and DEL", "a\tb\rc\nd\x7f", "a\\x09b\\x0Dc\\x0Ad\\x7F"},
                      Escape{"a backslash stays as written", "pics\\petal.png", "pics\\petal.png"},
                      Escape{"valid UTF-8 stays", "sakura \xE6\xA1\x9C \xF0\x9F\x8C\xB8",
                             "sakura \xE6\xA1\x9C \xF0\x9F\x8C\xB8"},
                      Escape{"a lone continuation byte", "a\x80z", "a\\x80z"},
                      Escape{"a sequence cut short at the end", "a\xE6\xA1", "a\\xE6\\xA1"},
                      Escape{"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
                      Escape{"an overlong three-byte form", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
                      Escape{"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
                      Escape{"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
                      Escape{"a C1 control (CSI) in UTF-8",
                             "\xC2\x9B"
                             "31m",
                             "\\xC2\\x9B31m"},
                      Escape{"Latin-1 bytes", "caf\xE9.png", "caf\\xE9.png"}));

}  // namespace
