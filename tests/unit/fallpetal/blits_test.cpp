// Every vector blit this processor runs, over the PackedPicture, against the plain ones over
// the words: the same bytes on every input, and nothing written outside the blitted columns
// and rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "blit_select.h"
#include "blits_sse2.h"
#include "cpu_features.h"
#include "packed_pictures.h"
#include "petal_drawing.h"

namespace fallpetal {
namespace {

// Words of every kind the blits meet: 0 (a black key pixel), bare colours, colours with the
// full flag, with bit 31 alone or with the flag's other bits alone, the flag without colour,
// and bright colours that saturate.
std::vector<uint32_t> RandomWords(size_t count, std::mt19937& random) {
    std::vector<uint32_t> words(count);
    for (uint32_t& word : words) {
        const uint32_t colour = random() & 0xFFFFFFu;
        switch (random() % 7) {
            case 0:
                word = 0;
                break;
            case 1:
                word = 0xFF000000u;
                break;
            case 2:
                word = 0xFF000000u | colour;
                break;
            case 3:
                word = colour;
                break;
            case 4:
                word = 0x80000000u | colour;
                break;
            case 5:
                word = 0x7F000000u | colour;
                break;
            default:
                word = 0xFFF0F0F0u | (colour & 0x0F0F0Fu);
                break;
        }
    }
    return words;
}

// Whether this build holds the AVX2 and AVX-512 blits (the x86 builds do, WebAssembly does
// not), and the blits written for WebAssembly SIMD (only WebAssembly does), which it lists
// after the SSE2 ones wherever those are listed and chooses over them.
constexpr bool kBuildHasAvx2 = FX_BUILDS_AVX2;
constexpr bool kBuildHasSimd128 = FX_BUILDS_SIMD128;

struct FeatureCase {
    const char* what;
    fx::CpuFeatures cpu;
    std::vector<std::string> listed;  // the variants' names, as an x86 build lists them; the
                                      // last is chosen
};

// The selection by the features a processor reports, on any machine: each variant only where
// what it needs is reported, AVX alone never taken for AVX2, and only AVX-512 with the blits
// over mask bits.
TEST(BlitVariants, EachVariantIsListedOnlyWhereTheFeaturesItNeedsAreThere) {
    const FeatureCase cases[] = {
        {"no vector unit", {false, false, false, false}, {"plain"}},
        {"SSE2", {true, false, false, false}, {"plain", "sse2"}},
        {"AVX without AVX2", {true, true, false, false}, {"plain", "sse2"}},
        {"AVX2", {true, true, true, false}, {"plain", "sse2", "avx2"}},
        {"AVX-512", {true, true, true, true}, {"plain", "sse2", "avx2", "avx512"}},
    };
    for (const FeatureCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> expected = c.listed;
        if (!kBuildHasAvx2) {
            std::erase(expected, "avx2");
            std::erase(expected, "avx512");
        }
        if (kBuildHasSimd128 && expected.back() == "sse2") expected.push_back("simd128");
        BlitKernels variants[kMaxBlitVariants];
        const int count = AvailableBlits(c.cpu, variants);
        std::vector<std::string> names;
        for (int v = 0; v < count; ++v) names.push_back(variants[v].name);
        EXPECT_EQ(names, expected);
        EXPECT_EQ(SelectBlits(c.cpu).name, expected.back());
        EXPECT_EQ(variants[0].packedKey, nullptr) << "the plain blits read the words";
        EXPECT_EQ(variants[0].packedAdd, nullptr);
        if (count > 1) {
            EXPECT_EQ(variants[1].packedKey, PackedKeyBlitSse2);
            EXPECT_EQ(variants[1].packedAdd, PackedAddBlitSse2);
        }
        for (int v = 0; v < count; ++v) {
            const bool masked = names[v] == "avx512";
            EXPECT_EQ(variants[v].maskedKey != nullptr, masked) << names[v];
        }
    }
}

TEST(BlitVariants, ThisProcessorGetsTheFastestOfWhatItReports) {
    const fx::CpuFeatures cpu = fx::ProcessorFeatures();
    BlitKernels variants[kMaxBlitVariants];
    const int count = AvailableBlits(variants);
    BlitKernels same[kMaxBlitVariants];
    ASSERT_EQ(AvailableBlits(cpu, same), count);
    EXPECT_STREQ(SelectBlits().name, variants[count - 1].name) << "the fastest is chosen";
    EXPECT_EQ(SelectBlits().packedKey, variants[count - 1].packedKey);
}

struct PackedPair {
    std::string name;
    BlitRoutine reference;
    PackedBlitRoutine fast;
    PackedKind kind;
};

// The packed key and add blit of every vector variant, each beside its plain reference.
std::vector<PackedPair> PackedBlits() {
    BlitKernels variants[kMaxBlitVariants];
    const int count = AvailableBlits(variants);
    std::vector<PackedPair> pairs;
    for (int v = 1; v < count; ++v) {
        pairs.push_back({std::string("KeyBlit packed ") + variants[v].name, KeyBlit,
                         variants[v].packedKey, PackedKind::keyed});
        pairs.push_back({std::string("AddBlit packed ") + variants[v].name, AddBlit,
                         variants[v].packedAdd, PackedKind::light});
    }
    return pairs;
}

TEST(BlitVariants, PackedPicturesGiveTheSameBytesAsThePlainBlitsOverTheirWords) {
    std::mt19937 random(1999);
    constexpr int32_t kSourceStride = 40;  // words per picture row
    constexpr int32_t kDestStride = 3 * 45;
    std::vector<unsigned char> packedStore(PackedBytes(kSourceStride, 4, PackedKind::keyed));
    for (const PackedPair& pair : PackedBlits()) {
        for (int32_t rows = 0; rows <= 3; ++rows) {
            for (int32_t cols = 0; cols <= 37; ++cols) {
                SCOPED_TRACE(testing::Message()
                             << pair.name << ", " << cols << " columns, " << rows << " rows");
                const std::vector<uint32_t> source = RandomWords(kSourceStride * 4, random);
                const PackedPicture packed =
                    PackPetalImage(source.data(), kSourceStride, 4, pair.kind, packedStore.data());
                ASSERT_EQ(packed.pitch, 3 * kSourceStride);
                std::vector<unsigned char> screen(kDestStride * 5);
                for (unsigned char& byte : screen) byte = static_cast<unsigned char>(random());
                std::vector<unsigned char> expected = screen;
                // From column 1 of the picture to column 2 of the screen's second row, so that
                // bytes lie before and after the area.
                pair.reference(source.data() + 1, kSourceStride, expected.data() + kDestStride + 6,
                               kDestStride, cols, rows);
                const unsigned char* visible = packed.visible ? packed.visible + 3 : nullptr;
                pair.fast(packed.colour + 3, visible, packed.pitch, screen.data() + kDestStride + 6,
                          kDestStride, 3 * cols, rows);
                ASSERT_EQ(screen, expected);
            }
        }
    }
}

// Words as RandomWords, the visible ones with no colour byte 0: a picture whose colour plane
// alone shows its visible bytes.
std::vector<uint32_t> RandomWordsWithoutBlack(size_t count, std::mt19937& random) {
    std::vector<uint32_t> words = RandomWords(count, random);
    for (uint32_t& word : words) {
        if (word >> 31) word |= 0x010101u;
    }
    return words;
}

// The key blits over the mask bits, and over a colour plane that shows the visible bytes
// itself (a null mask), from every column of a picture (every bit of a mask byte) and over
// one, two and three steps of 64 bytes with every tail, against KeyBlit.
TEST(BlitVariants, MaskedKeyBlitsGiveTheSameBytesAsKeyBlitFromEveryColumn) {
    std::mt19937 random(2003);
    constexpr int32_t kWidth = 61;  // words per picture row: 183 bytes, 3 steps and a tail
    constexpr int32_t kRows = 3;
    constexpr int32_t kDestStride = 3 * 70;
    std::vector<unsigned char> packedStore(PackedBytes(kWidth, kRows, PackedKind::keyed));
    BlitKernels variants[kMaxBlitVariants];
    const int count = AvailableBlits(variants);
    for (int v = 0; v < count; ++v) {
        if (variants[v].maskedKey == nullptr) continue;
        for (const bool byColour : {false, true}) {
            for (int32_t first = 0; first < 9; ++first) {
                for (int32_t cols = 0; first + cols <= kWidth; ++cols) {
                    SCOPED_TRACE(testing::Message()
                                 << variants[v].name << ", from column " << first << ", " << cols
                                 << " columns" << (byColour ? ", by colour" : ", by mask"));
                    const std::vector<uint32_t> source =
                        byColour ? RandomWordsWithoutBlack(kWidth * kRows, random)
                                 : RandomWords(kWidth * kRows, random);
                    const PackedPicture packed = PackPetalImage(
                        source.data(), kWidth, kRows, PackedKind::keyed, packedStore.data());
                    ASSERT_EQ(packed.colourShowsVisible, byColour);
                    std::vector<unsigned char> screen(kDestStride * (kRows + 2));
                    for (unsigned char& byte : screen) byte = static_cast<unsigned char>(random());
                    std::vector<unsigned char> expected = screen;
                    KeyBlit(source.data() + first, kWidth, expected.data() + kDestStride + 6,
                            kDestStride, cols, kRows);
                    variants[v].maskedKey(packed.colour + 3 * first, packed.pitch,
                                          byColour ? nullptr : packed.mask, packed.maskPitch,
                                          3 * first, screen.data() + kDestStride + 6, kDestStride,
                                          3 * cols, kRows);
                    ASSERT_EQ(screen, expected);
                }
            }
        }
    }
}

TEST(PackedPictures, KeyedColourOnlyWhereBit31IsSetAndLightWhole) {
    const uint32_t words[] = {0xFF204060, 0x00204060, 0x80000001, 0x7F0A0B0C};
    std::vector<unsigned char> store(PackedBytes(2, 2, PackedKind::keyed), 0xEE);
    unsigned char* place = store.data();
    const PackedPicture keyed = PackPetalImage(words, 2, 2, PackedKind::keyed, place);
    const unsigned char keyedColour[12] = {0x60, 0x40, 0x20, 0, 0, 0, 0x01, 0, 0, 0, 0, 0};
    const unsigned char visible[12] = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0};
    EXPECT_EQ(keyed.colour, place);
    EXPECT_EQ(keyed.visible, place + 12);
    EXPECT_EQ(keyed.pitch, 6);
    EXPECT_EQ(std::memcmp(keyed.colour, keyedColour, 12), 0);
    EXPECT_EQ(std::memcmp(keyed.visible, visible, 12), 0);

    const PackedPicture light = PackPetalImage(words, 2, 2, PackedKind::light, place);
    const unsigned char lightColour[12] = {0x60, 0x40, 0x20, 0x60, 0x40, 0x20,
                                           0x01, 0,    0,    0x0C, 0x0B, 0x0A};
    EXPECT_EQ(light.visible, nullptr);
    EXPECT_EQ(std::memcmp(light.colour, lightColour, 12), 0);

    // Mask rows: bits 0..5 for the row's 2 pixels; bits past them stay clear.
    EXPECT_EQ(keyed.mask, place + 24);
    EXPECT_EQ(keyed.maskPitch, MaskPitch(2));
    for (int32_t row = 0; row < 2; ++row) {
        const unsigned char* bits = keyed.mask + row * keyed.maskPitch;
        EXPECT_EQ(bits[0], 0x07) << "row " << row << ": the first pixel alone is visible";
        for (int32_t i = 1; i < keyed.maskPitch; ++i) EXPECT_EQ(bits[i], 0) << row << " " << i;
    }

    EXPECT_EQ(PackedBytes(2, 2, PackedKind::keyed), 24u + 2 * MaskPitch(2));
    EXPECT_EQ(PackedBytes(2, 2, PackedKind::light), 12u);
    EXPECT_EQ(PackedBytes(0, 5, PackedKind::keyed), 0u);
    EXPECT_EQ(KindOf(words), PackedKind::keyed);
    EXPECT_EQ(KindOf(words + 1), PackedKind::keyed);
    const uint32_t black[] = {0, 0xFF000000};
    EXPECT_EQ(KindOf(black), PackedKind::light);
}

}  // namespace
}  // namespace fallpetal
