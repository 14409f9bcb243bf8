// Paths as Windows has them, under Wine: the folder of a scene whose path is written with
// backslashes, a drive or a share; picture names joined to it; the long-path form; and the
// names Windows can never create.
#include <gtest/gtest.h>

#include <string>

#include "host_platform.h"
#include "picture_paths.h"
#include "utf8_path.h"

namespace {

using fxhost::DirectoryOfFile;
using fxhost::ResolvePicturePath;

// The folder keeps the separators it was written with. A drive root keeps its backslash, because
// C: alone means the current folder of that drive: C:\a.scene gives C:\, while C:a.scene gives C:
// only.
TEST(WindowsPaths, TheScenesFolderFromAnySeparatorDriveOrShare) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(examples\a.scene)", "examples"},
        {R"(examples/sub\a.scene)", R"(examples/sub)"},
        {R"(Z:\games\a.scene)", R"(Z:\games)"},
        {R"(C:\a.scene)", R"(C:\)"},
        {R"(C:a.scene)", "C:"},
        {R"(\\host\share\a.scene)", R"(\\host\share)"},
        {R"(\\host\share\scenes\a.scene)", R"(\\host\share\scenes)"},
        {"a.scene", ""},
    };
    for (const auto& [path, directory] : cases) EXPECT_EQ(DirectoryOfFile(path), directory) << path;
}

// Joined paths come out with forward slashes, except in the verbatim form. A bare drive gets no
// separator, since C:/a.png would name a file in the root instead of the drive's current folder.
TEST(WindowsPaths, PictureNamesJoinTheScenesFolder) {
    EXPECT_EQ(ResolvePicturePath(R"(\\host\share\scenes)", R"(pics\a.png)").path,
              "//host/share/scenes/pics/a.png");
    EXPECT_EQ(ResolvePicturePath(R"(Z:\no such folder)", "a.png").path, "Z:/no such folder/a.png");
    EXPECT_EQ(ResolvePicturePath("C:", "a.png").path, "C:a.png");
    // The verbatim forms take backslashes only.
    EXPECT_EQ(ResolvePicturePath(R"(\\?\Z:\no such folder)", "pics/a.png").path,
              R"(\\?\Z:\no such folder\pics\a.png)");
}

TEST(WindowsPaths, LongPathsTakeTheirVerbatimForm) {
    // With 300 characters, each path built on this name exceeds the classic Windows limit of 260;
    // the short path before it must stay as it is. Nothing is created on disk, only the text of
    // the paths is compared.
    const std::string folder(300, 'f');
    EXPECT_EQ(fxhost::Utf8Path("short\\a.png").native(), L"short\\a.png");
    // The verbatim prefix works on full paths only, so a relative path must first get the current
    // folder in front.
    const std::wstring relative = fxhost::Utf8Path(folder + "/a.png").native();
    EXPECT_EQ(relative.substr(0, 4), L"\\\\?\\");
    EXPECT_NE(relative.find(L":\\"), std::wstring::npos) << "a full path, with its drive";
    EXPECT_EQ(relative.find(L'/'), std::wstring::npos) << "backslashes only";
    EXPECT_EQ(fxhost::Utf8Path("x/../" + folder).native().find(L".."), std::wstring::npos)
        << "without the parts the verbatim form does not resolve";
    // Here a, the dot and the two dots cancel out, which leaves the folder directly under the
    // share. A share's two leading backslashes give way to the UNC prefix.
    EXPECT_EQ(
        fxhost::Utf8Path(R"(\\host\share\a\.\..\)" + folder + "/b.png").native(),
        L"\\\\?\\UNC\\host\\share\\" + std::wstring(folder.begin(), folder.end()) + L"\\b.png");
    // A path already in verbatim form must not get a second prefix.
    const std::string verbatim = R"(\\?\C:\)" + folder;
    EXPECT_EQ(fxhost::Utf8Path(verbatim).native(), fxhost::Utf8PathAsWritten(verbatim).native());
}

TEST(WindowsPaths, NamesWindowsCanNeverCreate) {
    // An empty reason means the path can be created. A colon is accepted only after the drive
    // letter, and a part of two dots is not taken for a name ending in a dot. Device names match
    // in either case, in any part of the path, and with an extension or blanks after them; COM10
    // passes because the reserved names end in a single digit. The Q: case relies on the test
    // system having no such drive.
    const std::pair<const char*, const char*> cases[] = {
        {R"(out\a.webp)", ""},
        {R"(C:\out\..\a.webp)", ""},
        {R"(\\?\C:\out\a.webp)", ""},
        {R"(\\host\share\a.webp)", ""},
        {R"(Q:\a.webp)", "there is no drive Q:"},
        {"out/a<b.webp", "Windows allows no < in the name 'a<b.webp'"},
        {R"(C:\a:b.webp)", "Windows allows no : in the name 'a:b.webp'"},
        {"out\\a\x01.webp", "Windows allows no control character in the name 'a\x01.webp'"},
        {R"(out\CON.webp)", "'CON.webp' is the name of a device"},
        {R"(com1\a.webp)", "'com1' is the name of a device"},
        {R"(lpt9 .txt\a.webp)", "'lpt9 .txt' is the name of a device"},
        {R"(out.\a.webp)", "Windows allows no name ending in a dot or a blank ('out.')"},
        {"a.webp ", "Windows allows no name ending in a dot or a blank ('a.webp ')"},
        {R"(COM10\a.webp)", ""},
        {"out\\caf\xE9.webp",
         "the name 'caf\xE9.webp' is not UTF-8 text, which Windows names are made of"},
    };
    for (const auto& [path, reason] : cases) {
        EXPECT_EQ(fxhost::WhyPathCannotBeCreated(path), reason) << path;
    }
}

}  // namespace
