// The checker and the plug-ins' reader never read past the end of a text: each text is put
// at the very end of a page whose next page is inaccessible, so that a read one byte beyond
// faults at once (as a sanitizer cannot see inside a string's inline buffer).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "command_check.h"
#include "guard_pages.h"
#include "read_int.h"

namespace fxcommands {
namespace {

// Bytes at the end of a readable page, the next page a guard.
class PageEndText {
public:
    explicit PageEndText(std::string_view bytes) : page_(guarded::PageSize()) {
        EXPECT_LE(bytes.size(), page_);
        base_ = static_cast<char*>(guarded::MapPages(2 * page_));
        guarded::ProtectPages(base_ + page_, page_);
        data_ = base_ + page_ - bytes.size();
        std::memcpy(data_, bytes.data(), bytes.size());
        size_ = bytes.size();
    }
    PageEndText(const PageEndText&) = delete;
    PageEndText& operator=(const PageEndText&) = delete;
    ~PageEndText() { guarded::UnmapPages(base_, 2 * page_); }

    std::string_view view() const { return {data_, size_}; }
    const char* c_str() const { return data_; }

private:
    size_t page_;
    char* base_ = nullptr;
    char* data_ = nullptr;
    size_t size_ = 0;
};

// Short texts, a letter alone above all, and texts that end inside a value, a name, a
// separator or a UTF-8 character.
const std::string kTexts[] = {
    "",
    "i",
    "s",
    "t",
    "g",
    "x",
    "S",
    "i,",
    "s,",
    "s5",
    "s-",
    "i,10",
    "i,10,",
    "i,a.png",
    "i,a.png,",
    "i,a.png,4,b",
    "s,1,2,3,4",
    "s,1,2,3,4,",
    "s,1,3,2,25,50,99999999999",
    "t,-",
    "s，",
    "s,1\xe3",
    "s,1\xe3\x80",
    "\xf0\x9f",
    "p,\xc2",
    "ｓ",
    std::string(300, '9'),
};

TEST(TextEnd, TheCheckerReadsNothingPastACommandOrArgument) {
    const DeclaredSprites declared{10};
    for (const char* plugin : {"fallpetal", "agedfilm"}) {
        for (const std::string& text : kTexts) {
            const PageEndText command(text);
            // Each finding lies within the text; any read past it has faulted by now.
            for (const Finding& f : CheckCommand(plugin, command.view(), &declared)) {
                EXPECT_LE(static_cast<size_t>(f.position), text.size()) << text;
            }
            for (const Finding& f : CheckArgument(plugin, command.view())) {
                EXPECT_LE(static_cast<size_t>(f.position), text.size()) << text;
            }
            for (const std::string& name : PictureFiles(plugin, command.view())) {
                EXPECT_LE(name.size(), text.size()) << text;
            }
        }
    }
}

// The plug-ins' reader on a C text whose NUL is the page's last byte: a command's arguments
// and every value, read until the text is exhausted and beyond.
TEST(TextEnd, ReadIntStopsAtTheNul) {
    for (const std::string& text : kTexts) {
        const PageEndText command(std::string(text.c_str()) + '\0');
        ReadCursor arguments = ArgumentCursor(command.c_str());
        ReadCursor whole = CursorAt(command.c_str());
        // Each read consumes at least one character: the text is spent after its length.
        for (size_t i = 0; i < text.size() + 2; ++i) {
            ReadInt(arguments);
            ReadInt(whole);
        }
        EXPECT_TRUE(arguments.exhausted) << text;
        EXPECT_TRUE(whole.exhausted) << text;
    }
}

}  // namespace
}  // namespace fxcommands
