// GetSpriteData and RenderSprite over the host's sprite store: cell sizes, blending at an
// opacity and with the picture's alpha, and clipping at every edge of the screen.
#include "services.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "test_files.h"

namespace {

using fxhost::HostState;

constexpr int32_t kWidth = 6;
constexpr int32_t kHeight = 4;
constexpr int32_t kGuard = 16;  // bytes watched on each side of the frame
constexpr uint8_t kBackground = 0x11;

// Sprite 7: two cells of 3 x 2, every pixel of cell 0 a different opaque colour; cell 1 flat
// white at half alpha.
uint32_t SpriteColour(int32_t x, int32_t y) {
    if (x >= 3) return 0x80FFFFFF;
    return 0xFF000000u | uint32_t(0x40 + 0x40 * x) << 16 | uint32_t(0x30 + 0x50 * y) << 8 | 0x99;
}

class RenderSpriteTest : public ::testing::Test {
protected:
    RenderSpriteTest() : memory(kGuard + kWidth * kHeight * 3 + kGuard, kBackground) {
        host.screenWidth = kWidth;
        host.screenHeight = kHeight;
        fxhost::AddSprite(host, 7, hosttest::MakeImage(6, 2, SpriteColour), 2);
        host.target = memory.data() + kGuard;
    }

    // Screen pixel (x, y), y from the top, as 0xRRGGBB, read from the bottom-up frame.
    uint32_t Pixel(int32_t x, int32_t y) const {
        const uint8_t* p = host.target + ((kHeight - 1 - y) * kWidth + x) * 3;
        return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }

    bool GuardsUntouched() const {
        for (int32_t i = 0; i < kGuard; ++i) {
            if (memory[i] != kBackground || memory[memory.size() - 1 - i] != kBackground)
                return false;
        }
        return true;
    }

    void FillScreen(uint8_t value) {
        std::fill(memory.begin() + kGuard, memory.end() - kGuard, value);
    }

    HostState host;
    std::vector<uint8_t> memory;
};

TEST_F(RenderSpriteTest, GetSpriteDataReportsOneCellAndTheCount) {
    int32_t w = -1, h = -1, cells = -1;
    fxhost::ReportSpriteData(host, 7, w, h, cells);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(cells, 2);
    fxhost::ReportSpriteData(host, 8, w, h, cells);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(cells, 0);
}

struct Placement {
    int32_t x, y;
    int32_t expectedPixels;  // how many screen pixels the cell covers after clipping
};

class Clipping : public RenderSpriteTest, public ::testing::WithParamInterface<Placement> {};

// Each screen pixel shows the sprite pixel that lands on it, or the background; nothing
// outside the frame is written.
TEST_P(Clipping, DrawsOnlyTheCellPartOnScreen) {
    const Placement at = GetParam();
    fxhost::DrawSpriteCell(host, 7, 0, at.x, at.y, 255);
    int32_t covered = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const int64_t sx = int64_t{x} - at.x, sy = int64_t{y} - at.y;
            const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 2;
            covered += inside;
            const uint32_t want =
                inside ? SpriteColour(int32_t(sx), int32_t(sy)) & 0xFFFFFF : 0x111111;
            EXPECT_EQ(Pixel(x, y), want) << "screen " << x << "," << y;
        }
    }
    EXPECT_EQ(covered, at.expectedPixels);
    EXPECT_TRUE(GuardsUntouched());
}

INSTANTIATE_TEST_SUITE_P(
    Edges, Clipping,
    ::testing::Values(Placement{1, 1, 6},                        // wholly inside
                      Placement{-2, 1, 2}, Placement{-1, 0, 4},  // left edge
                      Placement{4, 1, 4}, Placement{5, 2, 2},    // right edge
                      Placement{2, -1, 3},                       // top edge
                      Placement{2, 3, 3},                        // bottom edge
                      Placement{-2, -1, 1}, Placement{5, 3, 1},  // corners
                      Placement{-2, 3, 1}, Placement{5, -1, 1}, Placement{-3, 0, 0},
                      Placement{6, 0, 0},  // just off each edge
                      Placement{0, -2, 0}, Placement{0, 4, 0}, Placement{INT32_MAX, INT32_MAX, 0},
                      Placement{INT32_MIN, INT32_MIN, 0}, Placement{INT32_MAX - 1, 0, 0},
                      Placement{0, INT32_MIN + 1, 0}));

struct Blend {
    const char* what;
    int32_t cell;
    int32_t opacity;
    uint8_t background;
    uint8_t expected;  // the blue channel of screen pixel (0, 0)
};

class Blending : public RenderSpriteTest, public ::testing::WithParamInterface<Blend> {};

TEST_P(Blending, MixesTheCellAtOpacityTimesAlpha) {
    const Blend b = GetParam();
    FillScreen(b.background);
    fxhost::DrawSpriteCell(host, 7, b.cell, 0, 0, b.opacity);
    EXPECT_EQ(host.target[(kHeight - 1) * kWidth * 3], b.expected) << b.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Blending,
    ::testing::Values(Blend{"opaque at full opacity replaces", 0, 255, 0x00, 0x99},
                      Blend{"opacity 0 leaves the screen", 0, 0, 0x20, 0x20},
                      Blend{"dust opacity 192 over black", 0, 192, 0x00, 0x73},  // 153*192/255
                      Blend{"opacity 128 over white", 0, 128, 0xFF, 0xCC},  // (153*128+255*127)/255
                      Blend{"half alpha over black", 1, 255, 0x00, 0x80},   // 255*128/255
                      Blend{"half alpha at opacity 128", 1, 128, 0x00, 0x40},  // 255*128*128/65025
                      Blend{"opacity above 255 counts as 255", 0, 999, 0x00, 0x99},
                      Blend{"negative opacity counts as 0", 0, -5, 0x20, 0x20}));

TEST_F(RenderSpriteTest, DrawsTheChosenCell) {
    FillScreen(0);
    fxhost::DrawSpriteCell(host, 7, 1, 0, 0, 255);
    EXPECT_EQ(Pixel(0, 0), 0x808080u);
    EXPECT_EQ(Pixel(2, 1), 0x808080u);
    EXPECT_EQ(Pixel(3, 0), 0u);
}

TEST_F(RenderSpriteTest, DrawsNothingForUnknownSpriteBadCellOrOutsideADraw) {
    fxhost::DrawSpriteCell(host, 8, 0, 0, 0, 255);
    fxhost::DrawSpriteCell(host, 7, 2, 0, 0, 255);
    fxhost::DrawSpriteCell(host, 7, -1, 0, 0, 255);
    uint8_t* frame = host.target;
    host.target = nullptr;
    fxhost::DrawSpriteCell(host, 7, 0, 0, 0, 255);
    host.target = frame;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) EXPECT_EQ(Pixel(x, y), 0x111111u);
    }
}

}  // namespace
