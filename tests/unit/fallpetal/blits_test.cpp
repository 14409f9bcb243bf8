// Every vector blit this processor runs against the plain ones: the same bytes on every
// input, and nothing written outside the blitted columns and rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "blit_select.h"
#include "blits_sse2.h"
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

struct BlitPair {
    std::string name;
    BlitRoutine reference;
    BlitRoutine fast;
};

// The key and the add blit of every vector variant, each beside its plain reference.
std::vector<BlitPair> VectorBlits() {
    BlitKernels variants[kMaxBlitVariants];
    const int count = AvailableBlits(variants);
    std::vector<BlitPair> pairs;
    for (int v = 1; v < count; ++v) {
        pairs.push_back({std::string("KeyBlit ") + variants[v].name, KeyBlit, variants[v].key});
        pairs.push_back({std::string("AddBlit ") + variants[v].name, AddBlit, variants[v].add});
    }
    return pairs;
}

TEST(BlitVariants, ThePlainReferenceComesFirstAndSse2IsAlwaysThere) {
    BlitKernels variants[kMaxBlitVariants];
    const int count = AvailableBlits(variants);
    ASSERT_GE(count, 2);
    EXPECT_EQ(variants[0].key, KeyBlit);
    EXPECT_EQ(variants[0].add, AddBlit);
    EXPECT_EQ(variants[1].key, KeyBlitSse2);
    EXPECT_EQ(SelectBlits().key, variants[count - 1].key) << "the fastest is chosen";
}

TEST(BlitVariants, SameBytesAsThePlainBlits) {
    std::mt19937 random(2024);
    constexpr int32_t kSourceStride = 40;  // words per picture row
    constexpr int32_t kDestStride = 3 * 45;
    for (const BlitPair& pair : VectorBlits()) {
        for (int32_t rows = 0; rows <= 3; ++rows) {
            for (int32_t cols = 0; cols <= 37; ++cols) {
                SCOPED_TRACE(testing::Message()
                             << pair.name << ", " << cols << " columns, " << rows << " rows");
                const std::vector<uint32_t> source = RandomWords(kSourceStride * 4, random);
                std::vector<unsigned char> screen(kDestStride * 5);
                for (unsigned char& byte : screen) byte = static_cast<unsigned char>(random());
                std::vector<unsigned char> expected = screen;
                // From column 2 of the second row, so that bytes lie before and after the area.
                pair.reference(source.data() + 1, kSourceStride, expected.data() + kDestStride + 6,
                               kDestStride, cols, rows);
                pair.fast(source.data() + 1, kSourceStride, screen.data() + kDestStride + 6,
                          kDestStride, cols, rows);
                ASSERT_EQ(screen, expected);
            }
        }
    }
}

}  // namespace
}  // namespace fallpetal
