/*
 * Checks how the "i" command turns its arguments into layer pictures, and how the state holds and
 * gives them back. The tests register sprites or pictures with the fake host, send a command
 * through Message, then inspect the layers, swing tables, packed pictures and the host's call log.
 * Sources that are all numbers become host sprites; otherwise all are files, converted to 32-bit
 * words and packed planes in one image store. Later tests pin the layout of that store, its
 * release and its size limit, the last with stub services in place of the fake host's.
 */
#include "petal_images.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "packed_pictures.h"
#include "petal_drawing.h"
#include "petal_fixture.h"

namespace fallpetal {
namespace {

using fakehost::Host;
using fakehost::MakePicture;

constexpr uint32_t kMagenta = 0xFF00FF;

// A picture whose bottom-left pixel is the key colour and every other pixel some other one.
fakehost::Picture KeyedPicture(int32_t width, int32_t height, uint32_t key) {
    // y counts down from the top, so the bottom row is height - 1. The other colours start at
    // 0x102030 and grow by x + 7y, which for the small sizes used here never reaches magenta or
    // black, so they cannot be mistaken for the key.
    return MakePicture(width, height, [=](int32_t x, int32_t y) {
        return x == 0 && y == height - 1 ? key : 0x102030u + static_cast<uint32_t>(x + 7 * y);
    });
}

// Each test starts on a bound 640 x 480 host, so the expected ring length is 480 plus the tallest
// picture and the wrap width 640 plus the widest.
class Images : public testing::PetalTest {
protected:
    // The base must run first: it resets the host, and Start then puts the screen size into it.
    // Start also clears the call log, so Calls counts only what the test itself caused.
    void SetUp() override {
        PetalTest::SetUp();
        Start(640, 480);
    }
    // Valid only for layers loaded from files, where image holds an address; for a sprite it holds
    // the complement of the sprite number and must not be dereferenced.
    const uint32_t* Words(int32_t k) const {
        return reinterpret_cast<const uint32_t*>(state.layers[k].image);
    }
    // For a sprite the entry is a cell number, for a file picture the first column of the cell.
    int32_t Frame(int32_t k, int32_t angle) const {
        return state.swingTables[k].entries[angle].frame;
    }
    // Counts from the start of the test, not from the last Send, so a check after a second command
    // sees the sum of both.
    int32_t Calls(const char* name) const {
        int32_t n = 0;
        for (const std::string& call : Host().calls) n += call == name;
        return n;
    }
};

TEST_F(Images, DigitsOnlySourcesAreHostSpritesWithTheHostsCellCounts) {
    Host().sprites[12] = {20, 10, 4};
    Host().sprites[13] = {32, 8, 1};
    Host().sprites[14] = {16, 24, 360};
    // The cell for an angle is angle * cells / 360 rounded down: 270 with 4 cells is 3, any angle
    // with 1 cell is 0, and with 360 cells the angle is its own cell.
    Send("i,12,1,13,1,14,1");
    EXPECT_EQ(state.drawPath, HostSpritePath);
    // Storing the complement keeps sprite 0 apart from an image of 0, which means no picture.
    EXPECT_EQ(state.layers[0].image, ~intptr_t{12});
    EXPECT_EQ(state.layers[1].image, ~intptr_t{13});
    EXPECT_EQ(state.layers[2].image, ~intptr_t{14});
    EXPECT_EQ(state.layers[0].width, 20);
    EXPECT_EQ(state.layers[2].height, 24);
    EXPECT_EQ(state.maxWidth, 32);
    EXPECT_EQ(state.maxHeight, 24);
    EXPECT_EQ(Frame(0, 270), 3);
    EXPECT_EQ(Frame(1, 300), 0);
    EXPECT_EQ(Frame(2, 123), 123);
    EXPECT_EQ(state.imageStore, nullptr);
    ASSERT_NE(state.ring, nullptr);
    EXPECT_EQ(state.ringLength, 480 + 24);
    EXPECT_EQ(state.wrapWidth, 640 + 32);
}

// Counts of 0 and -5 act as a single cell, so all angles map to cell 0.
TEST_F(Images, SpriteCellCountsBelowOneCountAsOne) {
    Host().sprites[1] = {8, 8, 0};
    Host().sprites[2] = {8, 8, -5};
    Send("i,1,1,2,1,2,1");
    for (int32_t k = 0; k < kLayerCount; ++k) {
        for (int32_t i = 0; i < kAngles; ++i) ASSERT_EQ(Frame(k, i), 0);
    }
}

// The complement of -1 is 0, the same value as no picture. The signed number still counts as a
// sprite number, so the whole command keeps the sprite path.
TEST_F(Images, SpriteMinusOneMeansNoPicture) {
    Send("i,-1,1,5,1,6,1");
    EXPECT_EQ(state.layers[0].image, 0);
    EXPECT_EQ(state.layers[1].image, ~intptr_t{5});
    EXPECT_EQ(state.drawPath, HostSpritePath);
}

TEST_F(Images, FewerThanThreePairsLeaveTheOtherLayersWithoutAPicture) {
    Host().sprites[12] = {8, 6, 2};
    Send("i,12,4");
    EXPECT_EQ(state.layers[0].image, ~intptr_t{12});
    EXPECT_EQ(state.layers[1].image, 0);
    EXPECT_EQ(state.layers[2].image, 0);
    EXPECT_EQ(Calls("GetSpriteData"), 1);
    Send("i");
    // A bare command clears the layers without asking the host anything, so the log still shows
    // the one earlier call.
    EXPECT_EQ(state.layers[0].image, 0);
    EXPECT_EQ(Calls("GetSpriteData"), 1);

    Host().pictures["a.bmp"] = KeyedPicture(8, 4, kMagenta);
    const std::string left = Send("i,a.bmp,2");
    EXPECT_EQ(Host().loadedNames, std::vector<std::string>{"a.bmp"});
    EXPECT_NE(state.layers[0].image, 0);
    EXPECT_EQ(state.layers[0].width, 4);
    EXPECT_EQ(state.layers[1].image, 0);
    EXPECT_EQ(state.layers[2].image, 0);
    // The literal is split because "\02" would be read as a single octal escape. Its length is
    // passed on explicitly, since a std::string built from the pointer alone would stop at the
    // first zero byte.
    const char expected[] =
        "i,a.bmp\0"
        "2";
    EXPECT_EQ(left, std::string(expected, sizeof expected - 1));
    Send("i,a.bmp");  // a name with no count: one cell
    EXPECT_EQ(state.layers[0].width, 8);
    EXPECT_EQ(state.layers[1].image, 0);
}

TEST_F(Images, FileNamesAreEndedInPlaceAndLoadedOncePerLayer) {
    Host().pictures["petal.bmp"] = KeyedPicture(64, 16, kMagenta);
    // The comma after each name is overwritten with a zero byte to end the name for the host,
    // while the comma after each count stays. The count stops at the semicolon, so the last layer
    // still gets 4 cells and the tail is ignored.
    const std::string left = Send("i,petal.bmp,4,petal.bmp,4,petal.bmp,4;ignored,tail");
    const char expected[] =
        "i,petal.bmp\0"
        "4,petal.bmp\0"
        "4,petal.bmp\0"
        "4;ignored,tail";
    EXPECT_EQ(left, std::string(expected, sizeof expected - 1));
    // The same name in three layers is loaded, stored and freed three times; nothing is shared
    // between layers.
    EXPECT_EQ(Host().loadedNames, std::vector<std::string>(3, "petal.bmp"));
    EXPECT_EQ(Calls("FreeDIB"), 3);
    EXPECT_EQ(state.drawPath, PixelPath);
    ASSERT_NE(state.imageStore, nullptr);
    EXPECT_EQ(state.imageStoreBytes, 3 * (64u * 16 * 4 + PackedBytes(64, 16, PackedKind::keyed)));
    EXPECT_EQ(state.layers[0].image, reinterpret_cast<intptr_t>(state.imageStore));
    EXPECT_EQ(Words(1), Words(0) + 64 * 16);
    EXPECT_EQ(Words(2), Words(1) + 64 * 16);
    for (int32_t k = 0; k < kLayerCount; ++k) {
        EXPECT_EQ(state.layers[k].width, 16);
        EXPECT_EQ(state.layers[k].height, 16);
        // A row spans the whole picture, 64 words of 4 bytes, and not one 16-pixel cell. Angle 359
        // falls in cell 3, which begins at column 3 * 16 = 48.
        EXPECT_EQ(state.layers[k].rowBytes, 256);
        EXPECT_EQ(Frame(k, 0), 0);
        EXPECT_EQ(Frame(k, 359), 48);
    }
}

TEST_F(Images, CellWidthsRoundDownAndTheFramesAreColumns) {
    Host().pictures["wide.bmp"] = KeyedPicture(100, 5, kMagenta);
    Host().pictures["thin.bmp"] = KeyedPicture(3, 5, kMagenta);
    // 100 / 3 gives cells of 33 columns starting at 0, 33 and 66, leaving column 99 unused. 3 / 4
    // gives a width of 0, which must be accepted without failing. Counts below 1 act as 1, which
    // also avoids a division by zero.
    Send("i,wide.bmp,3,thin.bmp,4,wide.bmp,0");
    EXPECT_EQ(state.layers[0].width, 33);
    EXPECT_EQ(state.layers[0].rowBytes, 400);
    EXPECT_EQ(Frame(0, 0), 0);
    EXPECT_EQ(Frame(0, 120), 33);
    EXPECT_EQ(Frame(0, 359), 66);
    EXPECT_EQ(state.layers[1].width, 0) << "more cells than columns: nothing shows";
    EXPECT_EQ(state.layers[2].width, 100) << "a count of 0 counts as one cell";
    EXPECT_EQ(Frame(2, 200), 0);
    Send("i,wide.bmp,-2,wide.bmp,1,wide.bmp,1");
    EXPECT_EQ(state.layers[0].width, 100) << "a negative count counts as one cell";
}

TEST_F(Images, ConversionFlagsEveryPixelButThoseOfTheKeyColour) {
    const fakehost::Picture picture = MakePicture(3, 2, [](int32_t x, int32_t y) {
        const uint32_t colours[2][3] = {{0x112233, kMagenta, 0x445566}, {kMagenta, 0x010203, 0}};
        return colours[y][x];
    });
    std::vector<unsigned char> pixels = picture.pixels;
    DibInfo info{3, 2, 0, pixels.data()};
    std::vector<uint32_t> words(6, 0xDEADBEEF);
    // The answer points just past the last word written, here six words on.
    EXPECT_EQ(ConvertPetalImage(info, words.data()), words.data() + 6);
    // Bottom row first; the key is the bottom-left pixel.
    const std::vector<uint32_t> expected = {kMagenta,   0xFF010203, 0xFF000000,
                                            0xFF112233, kMagenta,   0xFF445566};
    EXPECT_EQ(words, expected);
    // With no destination nothing is converted and the null is passed back.
    EXPECT_EQ(ConvertPetalImage(info, nullptr), nullptr);
}

TEST_F(Images, ConversionReadsNothingAfterTheLastPixel) {
    // 3 pixels make 9 bytes a row, padded to 12; the last row's padding is absent.
    std::vector<unsigned char> pixels(12 + 9);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i + 1);
    DibInfo info{3, 2, 0, pixels.data()};
    std::vector<uint32_t> words(6);
    ConvertPetalImage(info, words.data());
    // The last pixel starts at 12 + 2 * 3 = 18, holding 0x13, 0x14 and 0x15 in the order blue,
    // green, red.
    EXPECT_EQ(words[5], 0xFF000000u | 0x15u << 16 | 0x14u << 8 | 0x13u);
}

// The first word is the bottom-left pixel, which is the key and stays unflagged, so a black key
// gives exactly 0 there.
TEST_F(Images, ABlackKeyLeavesTheFirstWordZero) {
    Host().pictures["light.bmp"] = KeyedPicture(4, 4, 0x000000);
    Host().pictures["dot.bmp"] = KeyedPicture(1, 1, kMagenta);
    Send("i,light.bmp,1,dot.bmp,1,light.bmp,1");
    EXPECT_EQ(Words(0)[0], 0u);
    EXPECT_EQ(Words(1)[0], kMagenta) << "a 1 x 1 picture is all key colour";
}

TEST_F(Images, APictureThatCannotBeLoadedGivesOnlyItsLayerNoPicture) {
    Host().pictures["a.bmp"] = KeyedPicture(8, 4, kMagenta);
    Host().pictures["b.bmp"] = KeyedPicture(6, 12, kMagenta);
    Send("i,missing.bmp,1,a.bmp,2,b.bmp,3");
    EXPECT_EQ(state.layers[0].image, 0);
    // A layer without a picture takes no room in the store, so layer 1 begins at its start and
    // layer 2 follows after 8 * 4 words.
    EXPECT_EQ(Words(1), state.imageStore);
    EXPECT_EQ(Words(2), state.imageStore + 8 * 4);
    EXPECT_EQ(state.imageStoreBytes, 4u * (8 * 4 + 6 * 12) + PackedBytes(8, 4, PackedKind::keyed) +
                                         PackedBytes(6, 12, PackedKind::keyed));
    // The largest width is that of a cell, not of a picture: 8 / 2 = 4 against 6 / 3 = 2.
    EXPECT_EQ(state.maxWidth, 4);
    EXPECT_EQ(state.maxHeight, 12);
    // The free is called for the failed load too, so it pairs with every AllocDIB call.
    EXPECT_EQ(Calls("FreeDIB"), 3);
    // Layer 0 has no picture, yet the store is held and the release gives it back.
    EXPECT_EQ(ReleasePetals(state), 1);
    EXPECT_EQ(state.imageStore, nullptr);
    EXPECT_EQ(state.imageStoreBytes, 0u);
}

// Whether the load fails or yields an empty picture, there is nothing to store, and each of the
// three loads is still matched by a free.
TEST_F(Images, PicturesWithoutPixelsGiveNoStore) {
    Host().pictures["empty.bmp"] = fakehost::Picture{};
    Send("i,none.bmp,1,empty.bmp,1,none.bmp,1");
    EXPECT_EQ(state.imageStore, nullptr);
    for (const PetalLayer& layer : state.layers) EXPECT_EQ(layer.image, 0);
    EXPECT_EQ(Calls("AllocDIB"), 3);
    EXPECT_EQ(Calls("FreeDIB"), 3);
    EXPECT_NE(state.ring, nullptr) << "the ring is allocated whatever the pictures";
}

// Leaves the info as it was handed over, so any width, height or pixel pointer seen afterwards is
// what the loader put there. Without the zeroing, leftover stack values could pass for a picture.
void FX_CALL AllocDibThatFillsNothing(DibInfo*, const char*) {}
// Nothing was allocated by its counterpart, so there is nothing to give back, and the fake host's
// count of outstanding pictures is not touched.
void FX_CALL FreeDibThatDoesNothing(DibInfo*) {}

TEST_F(Images, ADibInfoIsZeroedBeforeTheHostFillsIt) {
    state.services.allocDib = AllocDibThatFillsNothing;
    state.services.freeDib = FreeDibThatDoesNothing;
    Send("i,a.bmp,1,b.bmp,1,c.bmp,1");
    for (const PetalLayer& layer : state.layers) EXPECT_EQ(layer.image, 0);
    EXPECT_EQ(state.imageStore, nullptr);
}

// "12" is first taken as a sprite, which raises the largest size to 40 x 30. Meeting b.bmp starts
// the layers again as files, and "12" is then loaded by that name, but the raised sizes remain
// although the pictures are only 10 and 8 wide.
TEST_F(Images, ANumberBeforeAFileNameMakesEverySourceAFileName) {
    Host().sprites[12] = {40, 30, 2};
    Host().pictures["12"] = KeyedPicture(10, 10, kMagenta);
    Host().pictures["b.bmp"] = KeyedPicture(8, 8, kMagenta);
    Send("i,12,1,b.bmp,1,b.bmp,1");
    EXPECT_EQ(Host().loadedNames, (std::vector<std::string>{"12", "b.bmp", "b.bmp"}));
    EXPECT_EQ(state.drawPath, PixelPath);
    EXPECT_EQ(state.layers[0].width, 10);
    EXPECT_EQ(Words(0), state.imageStore);
    // The file form raises the largest size from what the sprite form left.
    EXPECT_EQ(state.maxWidth, 40);
    EXPECT_EQ(state.maxHeight, 30);
}

// The whole source has to be a number to count as a sprite; a leading digit is not enough, and the
// host is not asked about sprite 1.
TEST_F(Images, ANameBeginningWithADigitIsAFileName) {
    Host().pictures["1.bmp"] = KeyedPicture(4, 4, kMagenta);
    Send("i,1.bmp,1,1.bmp,1,1.bmp,1");
    EXPECT_EQ(state.drawPath, PixelPath);
    EXPECT_EQ(Calls("GetSpriteData"), 0);
    EXPECT_NE(state.layers[2].image, 0);
}

// Had the old sizes been kept, the largest width would still be 8 from the file picture. Resetting
// them first gives 5 and a ring of 480 + 5 slots.
TEST_F(Images, ANewLoadGivesBackTheStoreAndTheRingFirst) {
    Host().pictures["a.bmp"] = KeyedPicture(8, 4, kMagenta);
    Host().sprites[3] = {5, 5, 1};
    Send("i,a.bmp,1,a.bmp,1,a.bmp,1");
    ASSERT_NE(state.imageStore, nullptr);
    Send("i,3,1,3,1,3,1");
    EXPECT_EQ(state.imageStore, nullptr);
    EXPECT_EQ(state.drawPath, HostSpritePath);
    EXPECT_EQ(state.maxWidth, 5) << "the sizes start again from 0";
    EXPECT_EQ(state.ringLength, 485);
}

TEST_F(Images, ReleasingDropsEverythingOnceAndKeepsTheSizes) {
    Host().sprites[3] = {5, 7, 1};
    Send("i,3,1,3,1,3,1");
    // Sprites belong to the host and leave no image store, so the ring is the only block to
    // release. The second call finds nothing and answers 0.
    EXPECT_EQ(ReleasePetals(state), 1) << "only the ring is given back";
    EXPECT_EQ(state.ring, nullptr);
    EXPECT_EQ(state.drawPath, PixelPath);
    EXPECT_EQ(state.maxWidth, 0);
    EXPECT_EQ(state.maxHeight, 0);
    EXPECT_EQ(state.layers[1].image, 0);
    // Only the image is cleared in a layer; its old width and height stay, so they say nothing
    // about whether a picture is loaded.
    EXPECT_EQ(state.layers[1].width, 5);
    EXPECT_EQ(state.layers[1].height, 7);
    EXPECT_EQ(ReleasePetals(state), 0);
}

// Where a PackedPicture's planes lie within the image store, in bytes from its start.
struct StoreSpan {
    ptrdiff_t begin;
    // One past the last byte, so a plane that ends the store has an end equal to imageStoreBytes.
    ptrdiff_t end;
};

TEST_F(Images, ThePackedPicturesFollowThePetalImagesInTheImageStore) {
    Host().pictures["a.bmp"] = KeyedPicture(8, 4, kMagenta);
    Host().pictures["b.bmp"] = KeyedPicture(6, 3, 0);  // a black key: light
    Send("i,a.bmp,2,missing.bmp,1,b.bmp,3");
    ASSERT_NE(state.imageStore, nullptr);
    const auto* store = reinterpret_cast<const unsigned char*>(state.imageStore);
    // The words of all layers come first, (32 + 18) * 4 = 200 bytes, and the packed pictures
    // follow in layer order.
    const ptrdiff_t wordBytes = 4 * (8 * 4 + 6 * 3);
    const size_t keyedBytes = PackedBytes(8, 4, PackedKind::keyed);
    EXPECT_EQ(state.imageStoreBytes, wordBytes + keyedBytes + PackedBytes(6, 3, PackedKind::light));
    EXPECT_EQ(state.layers[0].image, reinterpret_cast<intptr_t>(state.imageStore));
    EXPECT_EQ(Words(2), Words(0) + 8 * 4) << "the words keep their layout";
    // A keyed picture holds three planes in a row: colour and visibility, each 3 bytes a pixel and
    // so 96 bytes here, then the mask at 192 with one bit per colour byte.
    EXPECT_EQ(state.packed[0].colour, store + wordBytes);
    EXPECT_EQ(state.packed[0].visible, store + wordBytes + 3 * 8 * 4);
    EXPECT_EQ(state.packed[0].mask, store + wordBytes + 2 * 3 * 8 * 4);
    EXPECT_EQ(state.packed[0].maskPitch, MaskPitch(8));
    EXPECT_EQ(keyedBytes, 2 * 3 * 8 * 4 + 4u * MaskPitch(8)) << "the mask ends the picture";
    EXPECT_EQ(state.packed[1].colour, nullptr) << "a layer without a picture has none";
    EXPECT_EQ(state.packed[2].colour, store + wordBytes + keyedBytes);
    EXPECT_EQ(state.packed[2].visible, nullptr) << "light has no visibility plane";
    EXPECT_EQ(state.packed[2].mask, nullptr) << "nor a mask";
    EXPECT_EQ(state.packed[2].pitch, 18);
    // Each packed pixel is its word's colour (keyed: where bit 31 is set) and bit 31.
    for (const int32_t k : {0, 2}) {
        const PetalLayer& layer = state.layers[k];
        const PackedPicture& packed = state.packed[k];
        // rowBytes covers the whole picture, so this visits every cell and not only the first.
        for (int32_t i = 0; i < layer.rowBytes / 4 * layer.height; ++i) {
            const uint32_t word = Words(k)[i];
            // Key pixels are zero in the colour plane of a keyed picture, although their words
            // hold the key colour. In the light picture the key is black, so the word can be used
            // as it is.
            const uint32_t shown = k == 0 && (word >> 31) == 0 ? 0 : word;
            for (int32_t c = 0; c < 3; ++c) {
                ASSERT_EQ(packed.colour[3 * i + c], (shown >> (8 * c)) & 0xFF) << k << " " << i;
                if (k == 0) {
                    ASSERT_EQ(packed.visible[3 * i + c], word >> 31 ? 0xFF : 0) << i;
                    const int32_t row = i / 8;
                    // Pixel 13 of the 8-wide picture is column 5 of row 1, so its blue byte has
                    // bit 3 * 5 = 15, which is bit 7 of byte 1 in that row.
                    const int32_t bit = 3 * (i % 8) + c;
                    const unsigned char bits = packed.mask[row * packed.maskPitch + bit / 8];
                    ASSERT_EQ((bits >> (bit % 8)) & 1, word >> 31) << "mask bit of " << i;
                }
            }
        }
    }
    Send("x");
    EXPECT_EQ(state.imageStore, nullptr);
    EXPECT_EQ(state.imageStoreBytes, 0u);
    for (const PackedPicture& packed : state.packed) EXPECT_EQ(packed.colour, nullptr);
}

// The blocks a load holds are the ring storage and the image store: every byte the pixel path
// reads, words and packed planes alike, lies in the image store, which ends with the last
// PackedPicture; the release leaves neither held.
TEST_F(Images, FilePicturesHoldTheRingAndOneImageStoreUntilTheRelease) {
    Host().pictures["a.bmp"] = KeyedPicture(9, 5, kMagenta);
    Host().pictures["b.bmp"] = KeyedPicture(7, 2, 0);
    // "i" also releases the old pictures but then builds a new ring with no pictures, so it is the
    // one case of the three that ends with a ring held.
    for (const char* release : {"x", "i", "finalize"}) {
        SCOPED_TRACE(release);
        Send("i,a.bmp,3,b.bmp,1,a.bmp,1");
        ASSERT_NE(state.ring, nullptr);
        ASSERT_NE(state.imageStore, nullptr);
        const auto* store = reinterpret_cast<const unsigned char*>(state.imageStore);
        ptrdiff_t end = 0;
        for (int32_t k = 0; k < kLayerCount; ++k) {
            const PetalLayer& layer = state.layers[k];
            const ptrdiff_t pixels = layer.rowBytes / 4 * layer.height;
            const PackedPicture& packed = state.packed[k];
            const auto* words = reinterpret_cast<const unsigned char*>(layer.image);
            // A light picture has no visibility plane or mask; its empty spans at 0 pass the
            // bounds checks and cannot raise the end found so far.
            const StoreSpan spans[] = {
                {words - store, words - store + 4 * pixels},
                {packed.colour - store, packed.colour - store + 3 * pixels},
                {packed.visible ? packed.visible - store : 0,
                 packed.visible ? packed.visible - store + 3 * pixels : 0},
                {packed.mask ? packed.mask - store : 0,
                 packed.mask ? packed.mask - store + ptrdiff_t{packed.maskPitch} * layer.height
                             : 0}};
            for (const StoreSpan& span : spans) {
                EXPECT_GE(span.begin, 0) << "layer " << k;
                EXPECT_LE(span.end, static_cast<ptrdiff_t>(state.imageStoreBytes)) << k;
                end = std::max(end, span.end);
            }
        }
        // The furthest end has to equal the store's size, so unused bytes at its tail would fail
        // here as well as a plane that reaches beyond it.
        EXPECT_EQ(end, static_cast<ptrdiff_t>(state.imageStoreBytes)) << "nothing else in it";
        if (std::string(release) == "finalize") {
            EXPECT_EQ(Finalize(state), 1);
        } else {
            Send(release);
        }
        EXPECT_EQ(state.ring == nullptr, std::string(release) != "i");
        EXPECT_EQ(state.imageStore, nullptr);
        for (const PackedPicture& packed : state.packed) EXPECT_EQ(packed.colour, nullptr);
    }
}

TEST_F(Images, SpritesAndPicturesWithoutPixelsGetNoPackedPictures) {
    Host().pictures["a.bmp"] = KeyedPicture(8, 4, kMagenta);
    Send("i,a.bmp,1,a.bmp,1,a.bmp,1");
    ASSERT_NE(state.packed[0].colour, nullptr);
    Host().sprites[3] = {5, 5, 1};
    Send("i,3,1,3,1,3,1");
    EXPECT_EQ(state.imageStore, nullptr) << "the next load gives the store back first";
    for (const PackedPicture& packed : state.packed) EXPECT_EQ(packed.colour, nullptr);
    Send("i,missing.bmp,1,missing.bmp,1,missing.bmp,1");
    EXPECT_EQ(state.imageStore, nullptr);
    for (const PackedPicture& packed : state.packed) EXPECT_EQ(packed.colour, nullptr);
}

// Pictures of the sizes their names give ("<width>x<height>x<key>"), all of whose pixels are
// the key colour; only the first is ever there to read, so the store must be refused before
// any conversion.
unsigned char gFirstPixel[3];
// Reset for each load, so that it can be compared with the number of pictures named in the
// command.
int32_t gHugeFrees = 0;

// The name carries the size and the key: "20000x16000x0" reads as width 20000, height 16000 and a
// black key. The key goes into the first pixel in the order blue, green, red. All pictures point
// at that one buffer, so the names in one command must share the same key.
void FX_CALL AllocHugeDib(DibInfo* info, const char* name) {
    uint32_t key = 0;
    std::sscanf(name, "%dx%dx%x", &info->width, &info->height, &key);
    gFirstPixel[0] = static_cast<unsigned char>(key);
    gFirstPixel[1] = static_cast<unsigned char>(key >> 8);
    gFirstPixel[2] = static_cast<unsigned char>(key >> 16);
    info->pixels = gFirstPixel;
}
// The pixels are static storage, so only the number of calls matters.
void FX_CALL FreeHugeDib(DibInfo*) {
    ++gHugeFrees;
}

// An image store of 2^31 bytes or more is refused, its size summed in 64 bits whatever the
// build's size_t: no picture is converted, none is drawn, and every one is given back.
TEST_F(Images, AnImageStoreOf2To31BytesOrMoreIsRefused) {
    const struct {
        const char* load;
        // The number of sources named in the load, and so the number of frees expected even though
        // the store is refused.
        int32_t pictures;
    } loads[] = {
        {"i,16384x16384xFF00FF,1", 1},  // words 2^30 bytes, packed half again: 10 bytes a pixel
        {"i,20000x16000x0,1", 1},       // light: 7 bytes a pixel, 2.24e9 bytes
        {"i,9000x9000xFF00FF,1,9000x9000xFF00FF,1,9000x9000xFF00FF,1", 3},        // 2.43e9 bytes
        {"i,23170x23170xFF00FF,1,23170x23170xFF00FF,1,23170x23170xFF00FF,1", 3},  // 16e9 bytes
    };
    state.services.allocDib = AllocHugeDib;
    state.services.freeDib = FreeHugeDib;
    for (const auto& [load, pictures] : loads) {
        SCOPED_TRACE(load);
        gHugeFrees = 0;
        Send(load);
        EXPECT_EQ(state.imageStore, nullptr);
        EXPECT_EQ(state.imageStoreBytes, 0u);
        for (const PetalLayer& layer : state.layers) EXPECT_EQ(layer.image, 0);
        for (const PackedPicture& packed : state.packed) EXPECT_EQ(packed.colour, nullptr);
        EXPECT_EQ(gHugeFrees, pictures);
        // Three bytes for each pixel of the screen, all with the same value, so that any pixel
        // drawn in another colour shows up in the comparison.
        std::vector<unsigned char> screen(3 * 640 * 480, 0x77);
        const DrawRect whole{0, 0, 640, 480};
        Send("f");
        Draw(state, screen.data(), &whole);
        EXPECT_EQ(screen, std::vector<unsigned char>(screen.size(), 0x77)) << "nothing drawn";
    }
}

}  // namespace
}  // namespace fallpetal
