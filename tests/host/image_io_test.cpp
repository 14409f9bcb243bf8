// AllocDIB and FreeDIB over real files: the DIB layout for each format, and failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "builtin_art.h"
#include "services.h"
#include "test_files.h"

namespace {

using fxhost::HostState;
using hosttest::ScratchDirectory;

// 5 x 3 pixels: rows of 15 bytes padded to 16, every pixel a different colour.
uint32_t Distinct(int32_t x, int32_t y) {
    // Red follows the column, green the row and blue both, so a swapped channel, a flipped row or
    // a shifted pixel shows up. Pixel (2, 1) has red 90, green 110 and blue 17 * 7 + 30 = 149,
    // which gives 0xFF5A6E95.
    const uint32_t r = 40u * x + 10, g = 90u * y + 20, b = 17u * (x + 5 * y) + 30;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Each test gets its own scratch directory and its own host, so host.pictures counts only the
// pictures that test has loaded.
class AllocDibTest : public ::testing::Test {
protected:
    // Loads the file through AllocDIB as a plug-in would, by name relative to the host's
    // picture directory.
    DibInfo Load(const std::string& name) {
        // Set on every load, because the tests pass bare file names that have to be found in the
        // scratch directory.
        host.pictureDirectory = dir.path();
        DibInfo info{};
        fxhost::AllocatePicture(host, info, name.c_str());
        return info;
    }

    ScratchDirectory dir;
    HostState host;
};

// Colour of DIB pixel (x, y), y from the top, as 0xRRGGBB.
uint32_t DibPixel(const DibInfo& info, int32_t x, int32_t y) {
    // Rounds the row up to a multiple of four bytes: width 5 gives 18 / 4 * 4 = 16, width 2 gives
    // 9 / 4 * 4 = 8.
    const int32_t stride = (3 * info.width + 3) / 4 * 4;
    // The bottom row is stored first, so the row index is turned round: with height 3 and stride
    // 16, pixel (1, 0) starts at 2 * 16 + 3 = 35.
    const unsigned char* p = info.pixels + (info.height - 1 - y) * stride + 3 * x;
    // The bytes are blue, green, red; they are put together with red on top to compare directly
    // with 0xRRGGBB constants.
    return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

class LosslessFormats : public AllocDibTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LosslessFormats, GivesBottomUpBgrRowsPaddedToFourBytes) {
    const std::string name = std::string("picture.") + GetParam();
    hosttest::WriteImage(dir.File(name), hosttest::MakeImage(5, 3, Distinct));
    DibInfo info = Load(name);
    ASSERT_NE(info.pixels, nullptr);
    EXPECT_EQ(info.width, 5);
    EXPECT_EQ(info.height, 3);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) {
            // The mask takes off the alpha byte of the source colour, which three-byte DIB pixels
            // cannot hold.
            EXPECT_EQ(DibPixel(info, x, y), Distinct(x, y) & 0xFFFFFF) << x << "," << y;
        }
    }
    // The first bytes are the bottom row's left pixel, blue first; byte 15 is padding.
    EXPECT_EQ(info.pixels[0], Distinct(0, 2) & 0xFF);
    // Pixel (0, 2) has red 10 but blue 200, so writing the channels in the wrong order fails here
    // without help from DibPixel.
    EXPECT_EQ(info.pixels[2], (Distinct(0, 2) >> 16) & 0xFF);
    EXPECT_EQ(info.pixels[15], 0);
    fxhost::FreePicture(host, info);
}

INSTANTIATE_TEST_SUITE_P(Formats, LosslessFormats, ::testing::Values("png", "bmp", "tga"));

TEST_F(AllocDibTest, JpegKeepsFlatQuadrantsInPlace) {
    // Four flat 8 x 8 blocks, so that the lossy coder keeps each colour within a few levels.
    const auto quadrant = [](int32_t x, int32_t y) -> uint32_t {
        static const uint32_t colours[4] = {0xFFC02010, 0xFF10C020, 0xFF2010C0, 0xFFE0E0E0};
        // Picks the block by row, then column: (12, 3) gives 0 * 2 + 1, the second colour, and (3,
        // 12) gives 1 * 2 + 0, the third.
        return colours[(y / 8) * 2 + x / 8];
    };
    hosttest::WriteImage(dir.File("picture.jpg"), hosttest::MakeImage(16, 16, quadrant));
    DibInfo info = Load("picture.jpg");
    ASSERT_EQ(info.width, 16);
    ASSERT_EQ(info.height, 16);
    // One point well inside each block, away from the borders at 8, where the colours of
    // neighbours could mix.
    for (const auto& [x, y] : {std::pair{3, 3}, {12, 3}, {3, 12}, {12, 12}}) {
        const uint32_t got = DibPixel(info, x, y), want = quadrant(x, y);
        for (int shift : {0, 8, 16}) {
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 8)
                << x << "," << y << " channel " << shift;
        }
    }
    fxhost::FreePicture(host, info);
}

// Beyond the four usual formats: a binary PPM, as docs/preview.md lists it.
TEST_F(AllocDibTest, ReadsPortablePixmaps) {
    // After the header come two pixels of three raw bytes, red first, so the expected values also
    // show that the bytes are swapped to the DIB's order.
    hosttest::WriteText(dir.File("two.ppm"), std::string("P6\n2 1\n255\n\x11\x22\x33\xAA\xBB\xCC"));
    DibInfo info = Load("two.ppm");
    ASSERT_EQ(info.width, 2);
    EXPECT_EQ(DibPixel(info, 0, 0), 0x112233u);
    EXPECT_EQ(DibPixel(info, 1, 0), 0xAABBCCu);
    fxhost::FreePicture(host, info);
}

TEST_F(AllocDibTest, TransparentPngKeepsColoursAndDropsAlpha) {
    // One pixel is fully clear and one half clear. The colours must come back unscaled: blending
    // 0x80FF8040 onto black would give about 0x804020 instead of 0xFF8040.
    hosttest::WriteImage(dir.File("clear.png"), hosttest::MakeImage(2, 1, [](int32_t x, int32_t) {
                             return x == 0 ? 0x00336699u : 0x80FF8040u;
                         }));
    DibInfo info = Load("clear.png");
    ASSERT_EQ(info.width, 2);
    EXPECT_EQ(DibPixel(info, 0, 0), 0x336699u);
    EXPECT_EQ(DibPixel(info, 1, 0), 0xFF8040u);
    fxhost::FreePicture(host, info);
}

// Null contents leave the file out altogether, while an empty string creates a file of no bytes;
// the two are reported differently.
struct BadFile {
    const char* name;
    const char* contents;  // null: no such file
    const char* reason;
};

class UnreadablePictures : public AllocDibTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnreadablePictures, LeaveTheDibEmptyAndReportNameAndReason) {
    const BadFile bad = GetParam();
    if (bad.contents) hosttest::WriteText(dir.File(bad.name), bad.contents);
    ::testing::internal::CaptureStderr();
    // The record starts with stale values and a pointer that is not null, so the checks below
    // prove that a failed load clears them rather than leaving them alone.
    DibInfo info{7, 7, 7, reinterpret_cast<unsigned char*>(&info)};
    host.pictureDirectory = dir.path();
    fxhost::AllocatePicture(host, info, bad.name);
    // This host has no warning collector set, and the report is expected on stderr;
    // AllocDibWarnings covers the other way.
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(info.height, 0);
    EXPECT_EQ(info.pixels, nullptr);
    EXPECT_THAT(report, ::testing::HasSubstr(dir.File(bad.name)));
    EXPECT_THAT(report, ::testing::HasSubstr(bad.reason));
    // A failed load must not leave an entry behind, as the emptied record could not be used to
    // free it.
    EXPECT_TRUE(host.pictures.empty());
}

// The reasons tell apart a file that cannot be opened, one without bytes, and one whose bytes are
// no picture. The last case has the PNG signature but no image after it, so recognising the
// signature is not enough.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadablePictures,
    ::testing::Values(BadFile{"missing.png", nullptr, "No such file"},
                      BadFile{"empty.png", "", "empty file"},
                      BadFile{"text.png", "this is not a picture", "cannot decode"},
                      BadFile{"short.png", "\x89PNG\r\n\x1a\n\0\0", "cannot decode"}));

TEST_F(AllocDibTest, FreeDibReleasesTheBlockAndEmptiesTheRecord) {
    hosttest::WriteImage(dir.File("a.png"), hosttest::MakeImage(3, 2, Distinct));
    DibInfo first = Load("a.png");
    DibInfo second = Load("a.png");
    ASSERT_EQ(host.pictures.size(), 2u);
    // Loading the same file twice gives two separate allocations, each with its own handle in
    // hostData.
    EXPECT_NE(first.hostData, second.hostData);
    fxhost::FreePicture(host, first);
    EXPECT_EQ(first.pixels, nullptr);
    EXPECT_EQ(first.width, 0);
    EXPECT_EQ(host.pictures.size(), 1u);
    fxhost::FreePicture(host, first);  // a second FreeDIB of the same record does nothing
    EXPECT_EQ(host.pictures.size(), 1u);
    // The second picture must still be readable after the first was freed twice; (2, 1) is the
    // right end of its bottom row.
    EXPECT_EQ(DibPixel(second, 2, 1), Distinct(2, 1) & 0xFFFFFF);
    fxhost::FreePicture(host, second);
    EXPECT_TRUE(host.pictures.empty());
}

TEST_F(AllocDibTest, APictureHeldByNameComesBeforeAFileOfThatName) {
    hosttest::WriteImage(dir.File("a.png"), hosttest::MakeImage(3, 2, Distinct));
    hosttest::WriteImage(dir.File("A.png"), hosttest::MakeImage(3, 2, Distinct));
    // The held picture is 2 x 1 and both files are 3 x 2, so the width alone tells which source
    // was used.
    host.namedPictures["a.png"] = hosttest::MakeImage(
        2, 1, [](int32_t x, int32_t) { return x == 0 ? 0xFF123456u : 0xFFABCDEFu; });
    DibInfo info = Load("a.png");
    ASSERT_EQ(info.width, 2);
    EXPECT_EQ(info.height, 1);
    EXPECT_EQ(DibPixel(info, 0, 0), 0x123456u);
    EXPECT_EQ(DibPixel(info, 1, 0), 0xABCDEFu);
    fxhost::FreePicture(host, info);
    EXPECT_EQ(Load("A.png").width, 3) << "names are compared exactly; this one is the file";
}

// What AllocDIB warns of, each warning starting with the cue that made the call.
class AllocDibWarnings : public AllocDibTest {
protected:
    AllocDibWarnings() {
        // The host keeps a pointer to the member. Tests that assign a fresh Warnings to it keep
        // the same address, so the host goes on reporting to the right object.
        host.warnings = &warnings;
        host.where = "my.scene:12: tick 30: ";
        host.screenWidth = 64;
        host.screenHeight = 48;
    }

    // Loads the name and gives the picture back; the warnings it caused.
    std::vector<std::string> LoadWarnings(const char* name, DibInfo* kept = nullptr) {
        // With kept, the caller takes over the picture and has to free it; without, it is freed
        // here. The result holds everything collected so far, not just this call's warnings, so
        // tests that call this repeatedly reset the collector in between.
        host.pictureDirectory = dir.path();
        DibInfo info{};
        fxhost::AllocatePicture(host, info, name);
        if (kept) {
            *kept = info;
        } else {
            fxhost::FreePicture(host, info);
        }
        return warnings.all();
    }

    // The callback drops each message, since the tests read them back through all().
    fxhost::Warnings warnings{[](const std::string&) {}};
};

TEST_F(AllocDibWarnings, PicturesThatCannotBeLoadedNameTheCueNameAndPathAsOpened) {
    // A directory with a picture's name exists but cannot be read as a file, and the huge picture
    // is one pixel wider than the limit of 16384.
    std::filesystem::create_directories(dir.File("folder.png"));
    hosttest::WriteImage(dir.File("huge.png"), hosttest::MakeImage(16385, 1, Distinct));
    struct Case {
        const char* name;
        std::string want;
    } cases[] = {
        {"gone.png", "cannot load picture 'gone.png' from '" + dir.File("gone.png") +
                         "': No such file or directory"},
        {"folder.png", "from '" + dir.File("folder.png") + "': is a directory"},
        {"huge.png", "is 16385 x 1 pixels, more than 16384 on a side"},
        {"builtin:glitter", "no such built-in picture"},
        {nullptr, "no file name"},
    };
    for (const Case& c : cases) {
        // Starts each case with an empty list, so that the count of one below belongs to this name
        // alone.
        warnings = fxhost::Warnings{[](const std::string&) {}};
        DibInfo info{};
        const auto all = LoadWarnings(c.name, &info);
        EXPECT_EQ(info.pixels, nullptr);
        ASSERT_EQ(all.size(), 1u) << (c.name ? c.name : "null");
        // The position set in the fixture comes first, followed by the name of the call.
        EXPECT_THAT(all[0], ::testing::StartsWith("my.scene:12: tick 30: AllocDIB: "));
        EXPECT_THAT(all[0], ::testing::HasSubstr(c.want));
    }
}

TEST_F(AllocDibWarnings, ANameDifferingInCaseLoadsAndSaysWhichFileWasUsed) {
    hosttest::WriteImage(dir.File("leaf.png"), hosttest::MakeImage(3, 2, Distinct));
    DibInfo info{};
    // Only the lower-case file exists, so the load succeeds through a match that ignores case, and
    // the single warning names the file really used.
    const auto all = LoadWarnings("Leaf.PNG", &info);
    EXPECT_EQ(info.width, 3);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_THAT(all[0], ::testing::HasSubstr("using '" + dir.File("leaf.png") + "'"));
    fxhost::FreePicture(host, info);
}

// A DIB has no alpha: the warning tells which key the picture ends up with.
TEST_F(AllocDibWarnings, TransparentPicturesAreWarnedOfWithTheKeyTheyGet) {
    // The whole left column is clear, including the bottom-left pixel. Its hidden colour, black
    // here and pure green in the next picture, is the key the warning quotes once alpha is gone.
    hosttest::WriteImage(dir.File("clear.png"), hosttest::MakeImage(2, 2, [](int32_t x, int32_t) {
                             return x == 0 ? 0x00000000u : 0xFFFF8040u;
                         }));
    hosttest::WriteImage(dir.File("green.png"), hosttest::MakeImage(2, 2, [](int32_t x, int32_t) {
                             return x == 0 ? 0x0000FF00u : 0xFFFF8040u;
                         }));
    hosttest::WriteImage(dir.File("opaque.png"), hosttest::MakeImage(2, 2, Distinct));
    // ElementsAre with one matcher also demands that there is exactly one warning.
    EXPECT_THAT(LoadWarnings("clear.png"),
                ::testing::ElementsAre(::testing::AllOf(
                    ::testing::HasSubstr("'clear.png' has transparent pixels"),
                    ::testing::HasSubstr("#000000, black, so fallpetal adds the picture"))));
    warnings = fxhost::Warnings{[](const std::string&) {}};
    EXPECT_THAT(LoadWarnings("green.png"),
                ::testing::ElementsAre(::testing::HasSubstr(
                    "#00ff00, so only pixels of exactly that colour stay clear")));
    warnings = fxhost::Warnings{[](const std::string&) {}};
    EXPECT_TRUE(LoadWarnings("opaque.png").empty());
}

// Built-in sheets come opaque, with the petal on the green key at the bottom-left pixel.
TEST_F(AllocDibWarnings, BuiltInSheetsComeKeyedWithTwelveCells) {
    DibInfo info{};
    EXPECT_TRUE(LoadWarnings("builtin:petal-large", &info).empty());
    // The cells stand side by side, each 18 x 18, so the width is a multiple of the cell count.
    EXPECT_EQ(info.width, 18 * fxhost::kKeyedSheetCells);
    EXPECT_EQ(info.height, 18);
    // Rows count from the top, so (0, 17) is the bottom-left pixel that carries the key, and (9,
    // 9) lies in the middle of the first cell.
    EXPECT_EQ(DibPixel(info, 0, 17), fxhost::kKeyedSheetKey);
    EXPECT_NE(DibPixel(info, 9, 9), fxhost::kKeyedSheetKey) << "the petal's middle";
    fxhost::FreePicture(host, info);
}

TEST_F(AllocDibTest, AbsoluteNamesIgnoreThePictureDirectory) {
    // Load still points the host at the fixture's own directory, which has no b.bmp, so the
    // picture can only come from the absolute path.
    ScratchDirectory elsewhere;
    hosttest::WriteImage(elsewhere.File("b.bmp"), hosttest::MakeImage(1, 1, Distinct));
    DibInfo info = Load(elsewhere.File("b.bmp"));
    EXPECT_EQ(info.width, 1);
    fxhost::FreePicture(host, info);
}

}  // namespace
