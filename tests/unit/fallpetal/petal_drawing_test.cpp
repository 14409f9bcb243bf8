/*
 * Checks how the petals in the ring reach the screen, either as render calls to the fake host for
 * sprites or as pixels copied into a bottom-up screen of three bytes per pixel for pictures. A
 * test loads with i, empties the ring with e, places petals by their distance behind a layer's
 * head and then calls Draw. Expected pixels are spelled out for small screens, while random and
 * extreme fields are compared with ModelPixelPath, a slow pixel-by-pixel version. That model reads
 * the clip band which Draw leaves in the state, so it has to run after Draw.
 */
#include "petal_drawing.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "petal_field.h"
#include "petal_fixture.h"
#include "swing_tables.h"

namespace fallpetal {
namespace {

using fakehost::Host;
using fakehost::MakePicture;
using fakehost::RenderCall;

constexpr uint32_t kMagenta = 0xFF00FF;
// The guard value differs from the fills the tests use, so a stray write of background colour into
// the guards is noticed too.
constexpr unsigned char kGuard = 0xA5;
constexpr size_t kGuardBytes = 256;

// A screen picture with guard bytes on both sides, to catch writes outside it.
class Screen {
public:
    Screen(int32_t width, int32_t height, unsigned char fill = 0x40)
        : width_(width),
          height_(height),
          bytes_(3 * static_cast<size_t>(width) * static_cast<size_t>(height) + 2 * kGuardBytes,
                 kGuard) {
        // Fills only the picture between the two guard areas, which keep the value given to the
        // whole vector.
        for (size_t i = kGuardBytes; i + kGuardBytes < bytes_.size(); ++i) bytes_[i] = fill;
    }
    unsigned char* Bits() { return bytes_.data() + kGuardBytes; }
    // The pixel at a column and a row counted from the top, as 0xRRGGBB.
    uint32_t Pixel(int32_t column, int32_t row) const {
        // Row 0 is the top but is stored last: on a screen 6 rows high, row 0 starts 5 full rows
        // into the picture. Rows follow each other without padding.
        const unsigned char* p =
            bytes_.data() + kGuardBytes + 3 * (width_ * (height_ - 1 - row) + column);
        // The lowest address holds the lowest byte of the colour, so a pixel stored as 0x60, 0x40,
        // 0x20 reads as 0x204060.
        return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    }
    bool GuardsIntact() const {
        // Walks inwards from both ends at once, covering the 256 bytes before the picture and the
        // 256 after it.
        for (size_t i = 0; i < kGuardBytes; ++i) {
            if (bytes_[i] != kGuard || bytes_[bytes_.size() - 1 - i] != kGuard) return false;
        }
        return true;
    }
    // Compares the guards along with the picture, so a write that strays into them also makes two
    // screens unequal.
    bool operator==(const Screen& other) const { return bytes_ == other.bytes_; }

private:
    int32_t width_, height_;
    std::vector<unsigned char> bytes_;
};

class Drawing : public testing::PetalTest {
protected:
    // Puts a petal into layer k's slot at distance d behind the head.
    void Put(int32_t k, int32_t d, uint32_t angle, uint32_t x) {
        const PetalLayer& layer = state.layers[k];
        // Distance 0 is the head's own slot and larger distances go to lower slots, wrapping at
        // the start of the ring: with head 7 and 504 slots, distance 100 gives -93, which becomes
        // slot 411.
        const auto slot = static_cast<int32_t>(WrapInto(layer.head - d, state.ringLength));
        // A code holds the angle in its upper 16 bits and x in its lower 16, so x must stay below
        // 65536 or it would change the angle.
        LayerRing(state, k)[slot] = angle * 65536 + x;
    }
    // The x that places a petal's left edge on a screen column with no drift and no sway.
    uint32_t At(int32_t column) const { return static_cast<uint32_t>(column + state.maxWidth); }
    void DrawWith(Screen& screen, DrawRect rect) { Draw(state, screen.Bits(), &rect); }
    DrawRect FullScreen() const { return DrawRect{0, 0, state.screenWidth, state.screenHeight}; }
};

TEST_F(Drawing, ClipBandFromTheDrawRect) {
    state.screenWidth = 640;
    state.screenHeight = 480;
    state.maxWidth = 32;
    state.maxHeight = 24;
    struct Case {
        DrawRect rect;
        ClipBand band;
    };
    // The left edge is held between 0 and 640 - 32 = 608, the top between 0 and 480 - 24 = 456,
    // the right edge between 32 and 640 and the bottom between 24 and 480. The rectangle 630, 470,
    // 640, 480 thus gives 608, 456, 640 and 480 - 456 = 24 rows. An inverted rectangle gives a
    // negative row count, such as 100 - 200 = -100.
    const Case cases[] = {
        {{0, 0, 640, 480}, {0, 0, 640, 480}},
        {{-50, -50, 800, 600}, {0, 0, 640, 480}},
        {{630, 470, 640, 480}, {608, 456, 640, 24}},
        {{0, 0, 10, 10}, {0, 0, 32, 24}},
        {{300, 200, 100, 100}, {300, 200, 100, -100}},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 640, 480}},
        {{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}, {608, 456, 32, -432}},
    };
    for (const Case& c : cases) {
        ComputeClipBand(state, c.rect);
        EXPECT_EQ(state.band.left, c.band.left);
        EXPECT_EQ(state.band.top, c.band.top);
        EXPECT_EQ(state.band.right, c.band.right);
        EXPECT_EQ(state.band.rows, c.band.rows);
    }
}

TEST_F(Drawing, NothingIsDrawnBeforeALoadOrAfterARelease) {
    Start(16, 12);
    Screen screen(16, 12), untouched(16, 12);
    std::vector<unsigned char> before(sizeof(PetalState));
    // The whole state is saved as bytes, so the comparison after Draw covers each of its fields:
    // without a ring, Draw must write nothing at all, not even the clip band.
    std::memcpy(before.data(), &state, sizeof(PetalState));
    DrawWith(screen, FullScreen());
    EXPECT_EQ(std::memcmp(before.data(), &state, sizeof(PetalState)), 0);
    EXPECT_TRUE(Host().calls.empty());
    Host().sprites[4] = {4, 4, 1};
    Send("i,4,1,4,1,4,1");
    // The ring is filled before it is released, so the check would notice petals that were still
    // drawn afterwards.
    Send("f");
    Send("x");
    DrawWith(screen, FullScreen());
    EXPECT_TRUE(Host().renders.empty());
    EXPECT_EQ(screen, untouched);
}

TEST_F(Drawing, EffectiveAngleAndScreenColumn) {
    Start(640, 480);
    state.maxWidth = 32;
    state.wrapWidth = 672;
    PetalLayer& layer = state.layers[0];
    struct Case {
        int32_t angle, phase, x, driftX, offset;
        int32_t effective, column;
    };
    // The effective angle is the stored angle minus the phase, wrapped into 0 to 359: 10 - 350
    // gives 20. The column is x minus drift plus sway, wrapped into 672, minus 32: 10 - 670 - 20 =
    // -680 wraps to 664 and gives 632.
    const Case cases[] = {
        {10, 350, 40, 0, 0, 20, 8},      {350, 10, 40, 0, 0, 340, 8}, {0, 359, 40, 0, 0, 1, 8},
        {90, 0, 10, 670, -20, 90, 632},  {90, 0, 5, 0, 0, 90, -27},   {90, 0, 0, 0, 0, 90, -32},
        {90, 0, 600, 0, 2000, 90, 552},   // a sway beyond twice the wrap width
        {90, 0, 0, 671, -1400, 90, 585},  // a sum below minus the wrap width
    };
    for (const Case& c : cases) {
        state.phase = c.phase;
        layer.driftX = c.driftX;
        // The sway belongs to the effective angle, not to the stored one, so it goes into that
        // entry. It is cleared after the case so that a later case with the same angle starts from
        // zero.
        state.swingTables[0].entries[c.effective].offset = c.offset;
        const PetalPlace place =
            PlacePetal(state, static_cast<uint32_t>(c.angle * 65536 + c.x), layer);
        EXPECT_EQ(place.angle, c.effective) << c.angle << " - " << c.phase;
        EXPECT_EQ(place.column, c.column) << "x " << c.x;
        state.swingTables[0].entries[c.effective].offset = 0;
    }
}

// The per-Draw place table against the plain placement: every angle a PetalCode can hold
// (and some it should not), x at both edges of the wrap and past it, drifts and sways at their
// extremes, wraps narrower than a petal and wider than a code's x reaches.
TEST(PlaceTable, PlacesEveryPetalAsThePlainPlacementDoes) {
    // The fixed seed makes every run use the same drifts, phases and tables, so a failure can be
    // repeated.
    std::mt19937 dice(77);
    auto state = std::make_unique<PetalState>();
    PetalLayer& layer = state->layers[0];
    layer.swingTable = &state->swingTables[0];
    struct Wrap {
        int32_t wrapWidth, maxWidth;
    };
    const Wrap wraps[] = {{1, 1},      {2, 1},      {33, 32},     {672, 32},           {65535, 40},
                          {65536, 40}, {65537, 40}, {100000, 64}, {INT32_MAX, 1 << 20}};
    // The ends of int32_t show whether x - drift + sway is summed in a wider type before it is
    // wrapped.
    const int32_t offsets[] = {0, 1, -1, INT32_MAX, INT32_MIN, 65535, -65536};
    for (const Wrap& w : wraps) {
        state->wrapWidth = w.wrapWidth;
        state->maxWidth = w.maxWidth;
        const int32_t drifts[] = {0, w.wrapWidth - 1, w.wrapWidth / 2,
                                  static_cast<int32_t>(dice() % w.wrapWidth)};
        for (const int32_t drift : drifts) {
            layer.driftX = drift;
            state->phase = static_cast<int32_t>(dice() % kAngles);
            for (SwingEntry& entry : state->swingTables[0].entries) {
                const uint32_t pick = dice();
                // About a third of the entries take one of the listed extremes; the others take
                // any 32-bit value.
                entry.offset = pick % 3 == 0 ? offsets[pick % 7] : static_cast<int32_t>(dice());
                entry.frame = static_cast<int32_t>(dice() % 1000);
            }
            PlaceTable table;
            // The table depends on wrap, drift, phase and swing entries, so it is built again
            // after all of them have been set for the round.
            BuildPlaceTable(*state, layer, table);
            // The additions happen after the cast to unsigned, because INT32_MAX + 1 would
            // overflow as a signed number. Values of more than 16 bits are cut down when the code
            // is built.
            const uint32_t xs[] = {0,
                                   1,
                                   static_cast<uint32_t>(w.wrapWidth - 1),
                                   static_cast<uint32_t>(w.wrapWidth),
                                   static_cast<uint32_t>(w.wrapWidth) + 1,
                                   65535,
                                   static_cast<uint32_t>(dice() & 0xFFFFu)};
            // The last six steps lie beyond the valid angles, and the very last one is replaced by
            // 0xFFFE to try an angle far outside the range.
            for (uint32_t angle = 0; angle < kAngles + 6; ++angle) {
                for (const uint32_t xWide : xs) {
                    const PetalCode code =
                        (angle == kAngles + 5 ? 0xFFFEu : angle) << 16 | (xWide & 0xFFFFu);
                    const PetalPlace plain = PlacePetal(*state, code, layer);
                    const PetalColumn fast = PlaceFromTable(*state, table, code, layer);
                    ASSERT_EQ(fast.column, plain.column)
                        << "wrap " << w.wrapWidth << ", drift " << drift << ", code " << code;
                    // PlaceFromTable returns the frame itself while PlacePetal returns an angle,
                    // so the angle is looked up in the swing table before the two are compared.
                    ASSERT_EQ(fast.frame, layer.swingTable->entries[plain.angle].frame)
                        << "wrap " << w.wrapWidth << ", drift " << drift << ", code " << code;
                }
            }
        }
    }
}

class SpritePath : public Drawing {
protected:
    void SetUp() override {
        Drawing::SetUp();
        // A 480-row screen and a 24-row sprite give a ring of 504 slots, and a petal at distance d
        // has its top edge at row d - 23.
        Start(640, 480);
        Host().sprites[12] = {32, 24, 4};
        Send("i,12,1,12,1,12,1");
        Send("e");
    }
};

TEST_F(SpritePath, EveryPetalGoesToTheHostFromTheHeadBackwards) {
    state.layers[0].head = 7;
    Put(0, 0, 0, At(0));
    Put(0, 100, 100, At(300));
    Put(0, state.ringLength - 1, 300, At(-5));
    Screen screen(640, 480);
    DrawWith(screen, DrawRect{300, 300, 310, 310});  // the band plays no part
    // The petals come out by distance 0, 100 and 503, with top rows -23, 77 and 480, so even those
    // just off the screen are sent. The four cells share the circle: angle 100 shows cell 1 and
    // angle 300 shows cell 3.
    const std::vector<RenderCall> expected = {
        {12, 0, 0, -23, 255}, {12, 1, 300, 77, 255}, {12, 3, -5, 480, 255}};
    EXPECT_EQ(Host().renders, expected);
}

TEST_F(SpritePath, LayersArePaintedFarthestFirst) {
    Host().sprites[1] = {10, 10, 1};
    Host().sprites[2] = {10, 10, 1};
    Host().sprites[3] = {10, 10, 1};
    Send("i,1,1,2,1,3,1");
    Send("e");
    for (int32_t k = 0; k < kLayerCount; ++k) {
        // The farther petal is stored first, so the expected order can only come from the
        // distances. With sprites 10 rows high, distances 5 and 20 give top rows -4 and 11.
        Put(k, 20, 0, At(k));
        Put(k, 5, 0, At(k));
    }
    Screen screen(640, 480);
    DrawWith(screen, FullScreen());
    const std::vector<RenderCall> expected = {{3, 0, 2, -4, 255}, {3, 0, 2, 11, 255},
                                              {2, 0, 1, -4, 255}, {2, 0, 1, 11, 255},
                                              {1, 0, 0, -4, 255}, {1, 0, 0, 11, 255}};
    EXPECT_EQ(Host().renders, expected);
}

TEST_F(SpritePath, ALayerWithoutAPictureIsSkippedAndLayerZeroDecidesForAll) {
    Host().sprites[5] = {10, 10, 1};
    Host().sprites[6] = {10, 10, 1};
    Send("i,5,1,-1,1,6,1");
    Send("f");
    Screen screen(640, 480);
    DrawWith(screen, FullScreen());
    ASSERT_FALSE(Host().renders.empty());
    for (const RenderCall& call : Host().renders) EXPECT_NE(call.sprite, -1);
    // Layer 0 is painted last, so the final call carries its sprite.
    EXPECT_EQ(Host().renders.back().sprite, 5);
    Host().renders.clear();
    // Layers 1 and 2 have sprites here and get petals from the fill, yet nothing is drawn because
    // layer 0 has no picture.
    Send("i,-1,1,5,1,6,1");
    Send("f");
    DrawWith(screen, FullScreen());
    EXPECT_TRUE(Host().renders.empty());
}

// A picture of two cells, 2 x 3 each; every pixel of cell 1 is visible and tells its stored
// row and column: 0x(row+1)0(column)0.. so that a screen pixel shows what was copied.
uint32_t CellColour(int32_t x, int32_t y) {
    // The y of a picture counts from the top while stored rows count from the bottom, so y = 0 is
    // stored row 2. For example x = 3, y = 0 gives 0x303033. The top hex digit stays between 1 and
    // 3, so no cell colour equals the 0x404040 background.
    const int32_t storedRow = 2 - y;
    return static_cast<uint32_t>((storedRow + 1) << 20 | x << 12 | 0x33);
}

class TinyScreen : public Drawing {
protected:
    void SetUp() override {
        Drawing::SetUp();
        Start(8, 6);
        // The bottom-left pixel of cell 0 carries the key colour; it is the first pixel in stored
        // order.
        Host().pictures["petal.bmp"] = MakePicture(4, 3, [](int32_t x, int32_t y) {
            return x == 0 && y == 2 ? kMagenta : CellColour(x, y);
        });
        Send("i,petal.bmp,2,petal.bmp,2,petal.bmp,2");
        Send("e");
    }
    // Two cells share the 360 degrees, so angles from 180 to 359 show cell 1: 200 * 2 / 360 is 1.
    static constexpr uint32_t kCell1 = 200;  // an angle showing cell 1
};

TEST_F(TinyScreen, ThreePhasesThroughABandOfFourRows) {
    // Band rows 1..4; the petal is 3 rows tall and lies at columns 3..4.
    struct Case {
        int32_t d;
        std::vector<int32_t> storedRowOnScreenRow;  // rows 0..5, -1 for untouched
    };
    // Stored row r lands on screen row d - r. At d = 5 the rows 0, 1 and 2 fall on 5, 4 and 3, and
    // row 5 lies below the band, which leaves 1 and 2 visible.
    const Case cases[] = {
        {0, {-1, -1, -1, -1, -1, -1}},  // wholly above the band
        {1, {-1, 0, -1, -1, -1, -1}},   // entering: only its bottom row, on row t
        {2, {-1, 1, 0, -1, -1, -1}},
        {3, {-1, 2, 1, 0, -1, -1}},  // inside
        {4, {-1, -1, 2, 1, 0, -1}},
        {5, {-1, -1, -1, 2, 1, -1}},  // leaving: stored row 1 on the band's last row
        {6, {-1, -1, -1, -1, 2, -1}},
        {7, {-1, -1, -1, -1, -1, -1}},  // visited, shows nothing
        {8, {-1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        // Emptying the ring first removes the petal of the previous case.
        Send("e");
        Put(0, c.d, kCell1, At(3));
        Screen screen(8, 6);
        // The rectangle's bottom edge is exclusive: rows 1 to 4 belong to the band.
        DrawWith(screen, DrawRect{0, 1, 8, 5});
        for (int32_t row = 0; row < 6; ++row) {
            for (int32_t column = 0; column < 8; ++column) {
                const int32_t stored = c.storedRowOnScreenRow[row];
                const bool petal = stored >= 0 && (column == 3 || column == 4);
                // Screen column 3 shows picture column 2, the left edge of cell 1, and 2 - stored
                // turns a stored row back into the y that CellColour expects.
                const uint32_t expected = petal ? CellColour(column - 1, 2 - stored) : 0x404040u;
                EXPECT_EQ(screen.Pixel(column, row), expected)
                    << "d " << c.d << ", row " << row << ", column " << column;
            }
        }
        EXPECT_TRUE(screen.GuardsIntact());
    }
}

TEST_F(TinyScreen, APetalCutOnTheLeftStartsItsSourceAtTheCut) {
    // The petal covers columns -1 and 0, so its left half is off the screen and column 0 has to
    // show picture column 3. Starting the source at picture column 2 would show the wrong half.
    Put(0, 3, kCell1, At(-1));
    Screen screen(8, 6);
    DrawWith(screen, FullScreen());
    for (int32_t row = 1; row <= 3; ++row) {
        EXPECT_EQ(screen.Pixel(0, row), CellColour(3, row - 1)) << row;
        EXPECT_EQ(screen.Pixel(1, row), 0x404040u);
    }
}

TEST_F(TinyScreen, APetalCutOnTheRightKeepsItsLeftColumns) {
    Put(0, 3, kCell1, At(7));
    Screen screen(8, 6);
    DrawWith(screen, FullScreen());
    // Distance 3 puts the petal's bottom row on screen row 3, and the bottom row is y = 2. Only
    // picture column 2 fits, since the next one would be screen column 8.
    EXPECT_EQ(screen.Pixel(7, 3), CellColour(2, 2));
    EXPECT_EQ(screen.Pixel(6, 3), 0x404040u);
    EXPECT_TRUE(screen.GuardsIntact());
}

TEST_F(TinyScreen, ABandNarrowerOrShorterThanAPetalClipsItToTheBand) {
    // The band is column 3 and row 3 alone; each petal covers two columns and three rows.
    for (int32_t d = 0; d < state.ringLength; ++d) {
        Send("e");
        Put(0, d, kCell1, At(2));
        Screen screen(8, 6);
        DrawWith(screen, DrawRect{3, 3, 4, 4});
        // A band smaller than the widest or tallest petal is allowed inside the screen; it is
        // widened only where the rectangle ends too close to the left or top edge.
        ASSERT_EQ(state.band.right - state.band.left, 1);
        ASSERT_EQ(state.band.rows, 1);
        for (int32_t row = 0; row < 6; ++row) {
            for (int32_t column = 0; column < 8; ++column) {
                // Row 3 meets the petal only for distances 3 to 5. At d = 4 it shows stored row 1,
                // which is y = 1, and column 3 shows the right column of a petal that starts at
                // column 2.
                const bool inside = column == 3 && row == 3 && d >= 3 && d <= 5;
                const uint32_t expected = inside ? CellColour(3, 2 - (d - 3)) : 0x404040u;
                EXPECT_EQ(screen.Pixel(column, row), expected)
                    << "d " << d << ", row " << row << ", column " << column;
            }
        }
    }
}

TEST_F(TinyScreen, KeyColourPixelsAreTransparentAndLowerPetalsCoverHigherOnes) {
    // Cell 0 holds the key pixel at its bottom-left; cell 1 is all visible.
    Put(0, 3, 0, At(2));       // cell 0, rows 1..3
    // A larger distance means lower on the screen and painted later, so this petal covers the
    // other one where both reach column 3.
    Put(0, 4, kCell1, At(3));  // cell 1, rows 2..4, one column to the right
    Screen screen(8, 6);
    DrawWith(screen, FullScreen());
    EXPECT_EQ(screen.Pixel(2, 3), 0x404040u) << "the key pixel leaves the screen";
    EXPECT_EQ(screen.Pixel(2, 2), CellColour(0, 1));
    EXPECT_EQ(screen.Pixel(3, 3), CellColour(2, 1)) << "the lower petal shows";
    // A key colour other than black selects copying of the visible pixels.
    EXPECT_EQ(state.blit, KeyBlit);
}

TEST_F(TinyScreen, NearerLayersCoverFartherOnes) {
    // The three petals step left by one column per layer, so neighbouring layers share one column:
    // layer 2 covers columns 1 and 2, layer 1 covers 2 and 3, and layer 0 covers 3 and 4.
    for (int32_t k = 0; k < kLayerCount; ++k) Put(k, 3, kCell1, At(3 - k));
    Screen screen(8, 6);
    DrawWith(screen, FullScreen());
    EXPECT_EQ(screen.Pixel(1, 2), CellColour(2, 1)) << "layer 2 alone";
    // The picture column tells the layers apart, since all three use the same picture. Painting in
    // the reverse order would show layer 2's right column here, CellColour(3, 1).
    EXPECT_EQ(screen.Pixel(2, 2), CellColour(2, 1)) << "layer 1's left column over layer 2";
    EXPECT_EQ(screen.Pixel(3, 2), CellColour(2, 1)) << "layer 0's left column over layer 1";
    EXPECT_EQ(screen.Pixel(4, 2), CellColour(3, 1));
}

TEST_F(TinyScreen, DrawingChangesNoFieldAndRepeats) {
    Send("s,1,1,0,3,7");
    Send("f");
    // A few ticks move the field on from its freshly filled state before it is saved, with spin
    // and sway switched on.
    for (int32_t tick = 0; tick < 5; ++tick) Timer(state);
    // The ring, the layers and the swing tables are saved and compared. The clip band is left out
    // because Draw sets it.
    std::vector<PetalCode> ring(state.ring, state.ring + 3 * state.ringLength);
    std::vector<unsigned char> layers(sizeof state.layers), tables(sizeof state.swingTables);
    std::memcpy(layers.data(), state.layers, layers.size());
    std::memcpy(tables.data(), state.swingTables, tables.size());
    Screen first(8, 6), second(8, 6);
    DrawWith(first, FullScreen());
    DrawWith(second, FullScreen());
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::vector<PetalCode>(state.ring, state.ring + 3 * state.ringLength), ring);
    EXPECT_EQ(std::memcmp(layers.data(), state.layers, layers.size()), 0);
    EXPECT_EQ(std::memcmp(tables.data(), state.swingTables, tables.size()), 0);
}

TEST_F(TinyScreen, ALayerWithoutAPictureIsSkipped) {
    // Layer 1 names a picture that the host does not have, so its image stays 0.
    Send("i,petal.bmp,2,missing.bmp,1,petal.bmp,2");
    Send("e");
    // The only petal is in the ring of the layer without a picture, so the screen must stay as it
    // was.
    Put(1, 3, kCell1, At(3));
    Screen screen(8, 6), untouched(8, 6);
    DrawWith(screen, FullScreen());
    EXPECT_EQ(screen, untouched);
}

TEST(Blits, KeyBlitCopiesFlaggedWordsOnly) {
    // The top bit of a word marks a visible pixel. The second word has colour but no mark and
    // leaves 4, 5, 6 alone, while the third has just the top bit and still counts as visible.
    const uint32_t words[] = {0xFF204060, 0x00204060, 0x80000001};
    unsigned char pixels[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    KeyBlit(words, 3, pixels, 9, 3, 1);
    const unsigned char expected[9] = {0x60, 0x40, 0x20, 4, 5, 6, 1, 0, 0};
    EXPECT_EQ(std::memcmp(pixels, expected, 9), 0);
}

TEST(Blits, AddBlitAddsColourAndSaturates) {
    // Each byte is added to the pixel and stops at 255: 200 + 100 gives 255, 10 + 100 gives 110,
    // and 254 + 2 gives 255. The third word shows that the upper byte of a word adds nothing.
    const uint32_t words[] = {0x00646464, 0, 0xFF000000, 0x00010203};
    unsigned char pixels[12] = {200, 10, 155, 9, 9, 9, 50, 60, 70, 255, 254, 0};
    AddBlit(words, 4, pixels, 12, 4, 1);
    const unsigned char expected[12] = {255, 110, 255, 9, 9, 9, 50, 60, 70, 255, 255, 1};
    EXPECT_EQ(std::memcmp(pixels, expected, 12), 0);
}

TEST(Blits, RowsGoUpThePictureAndUpTheScreen) {
    const uint32_t words[] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};  // 2 x 2
    unsigned char pixels[12] = {};  // two screen rows of two pixels, bottom row first
    // Starting at column 1 of both pictures with one column and two rows, the blit must use each
    // stride by itself: 2 words for the source and 6 bytes for the screen. Words 2 and 4 therefore
    // land on bytes 3 and 9, and column 0 stays black.
    KeyBlit(words + 1, 2, pixels + 3, 6, 1, 2);
    EXPECT_EQ(pixels[3], 2);
    EXPECT_EQ(pixels[9], 4);
    EXPECT_EQ(pixels[0] + pixels[6], 0);
}

// The plain geometry of the pixel path: every pixel of every petal, farthest layer first and
// each layer from the head backwards, kept where it lies within the band and the screen.
void ModelPixelPath(const PetalState& state, unsigned char* bits) {
    const ClipBand& band = state.band;
    // The sums are made in 64 bits because band edges and sways may sit at the ends of int32_t. An
    // empty or inverted band needs no test of its own, since no row or column can then satisfy
    // both limits.
    const int64_t left = std::max(band.left, 0), right = std::min(band.right, state.screenWidth);
    const int64_t top = std::max(band.top, 0);
    const int64_t bottom = std::min<int64_t>(int64_t{band.top} + band.rows, state.screenHeight);
    for (int32_t k = kLayerCount - 1; k >= 0; --k) {
        const PetalLayer& layer = state.layers[k];
        if (layer.image == 0) continue;
        const auto* words = reinterpret_cast<const uint32_t*>(layer.image);
        // The first stored word decides how the whole layer is painted: zero, a black key, means
        // that colours are added, and anything else means that words with the top bit set are
        // copied.
        const bool additive = words[0] == 0;
        for (int32_t d = 0; d < state.ringLength; ++d) {
            // Distance 0 is the head, so petals are visited from the top of the screen downwards
            // and a lower petal paints over a higher one.
            const PetalCode code = LayerRing(state, k)[WrapInto(layer.head - d, state.ringLength)];
            if (code == kEmptySlot) continue;
            const int64_t angle = WrapInto(int64_t{code >> 16} - state.phase, 360);
            const SwingEntry& entry = layer.swingTable->entries[angle];
            const int64_t sx =
                WrapInto(int64_t{code & 0xFFFF} - layer.driftX + entry.offset, state.wrapWidth) -
                state.maxWidth;
            for (int32_t r = 0; r < layer.height; ++r) {
                // A petal's bottom row, stored row 0, lies on screen row d and the others lie
                // above it.
                const int64_t row = d - r;
                if (row < top || row >= bottom) continue;
                for (int32_t i = 0; i < layer.width; ++i) {
                    const int64_t column = sx + i;
                    if (column < left || column >= right) continue;
                    // The row length is in bytes while the picture is read as 32-bit words, hence
                    // the division by 4. The frame is the offset in words from the start of a row
                    // to the cell's first column.
                    const uint32_t word = words[r * layer.rowBytes / 4 + entry.frame + i];
                    unsigned char* p =
                        bits + 3 * ((state.screenHeight - 1 - row) * state.screenWidth + column);
                    for (int c = 0; c < 3; ++c) {
                        const uint32_t byte = word >> (8 * c) & 0xFF;
                        if (additive && word != 0)
                            p[c] = static_cast<unsigned char>(std::min(255u, p[c] + byte));
                        if (!additive && (word >> 31)) p[c] = static_cast<unsigned char>(byte);
                    }
                }
            }
        }
    }
}

class PixelModel : public Drawing {};

TEST_F(PixelModel, AnyRectAndAnyPictureSizeMatchThePlainGeometryAndStayOnScreen) {
    std::mt19937 dice(2024);
    const auto roll = [&dice](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(dice);
    };
    for (int32_t round = 0; round < 400; ++round) {
        const int32_t width = roll(1, 9), height = roll(1, 7);
        Start(width, height);
        std::string command = "i";
        for (int32_t k = 0; k < kLayerCount; ++k) {
            const std::string name = "p" + std::to_string(k) + ".bmp";
            // One layer in three gets a black key, so a round can mix layers that add with layers
            // that copy.
            const bool black = roll(0, 2) == 0;
            const uint32_t key = black ? 0 : 0x00FF00;
            const uint32_t seed = dice();
            Host().pictures[name] = MakePicture(roll(1, 12), roll(1, 9), [=](int32_t x, int32_t y) {
                const uint32_t mix =
                    (seed ^ static_cast<uint32_t>(x * 977 + y * 131)) * 2654435761u;
                // About a quarter of the pixels take the key colour, scattered by the hash so that
                // visible and transparent pixels alternate irregularly.
                return (mix >> 7) % 4 == 0 ? key : (mix >> 8) & 0xFFFFFF;
            });
            command += "," + name + "," + std::to_string(roll(0, 4));
        }
        Send(command);
        ASSERT_NE(state.ring, nullptr);
        Send("s,1,1,0," + std::to_string(roll(-30, 30)) + ",0");
        state.phase = roll(0, 359);
        for (int32_t k = 0; k < kLayerCount; ++k) {
            // Head, drift and phase are overwritten with random values inside the ranges the field
            // keeps: below the ring length, below the wrap width and below 360.
            PetalLayer& layer = state.layers[k];
            layer.head = roll(0, state.ringLength - 1);
            layer.driftX = roll(0, state.wrapWidth - 1);
            for (int32_t i = 0; i < state.ringLength; ++i) {
                // About one slot in three holds a petal, which is dense enough for petals to
                // overlap within a layer and across layers.
                LayerRing(state, k)[i] =
                    roll(0, 2) == 0
                        ? static_cast<uint32_t>(roll(0, 359) * 65536 + roll(0, state.wrapWidth - 1))
                        : kEmptySlot;
            }
        }
        // One round in four draws the full screen. The other rectangles reach past the largest
        // screen of 9 x 7 on all sides and may be empty or inverted.
        const DrawRect rect =
            roll(0, 3) == 0 ? DrawRect{0, 0, width, height}
                            : DrawRect{roll(-4, 13), roll(-4, 11), roll(-4, 13), roll(-4, 11)};
        Screen drawn(width, height), expected(width, height);
        DrawWith(drawn, rect);
        // Draw has to come first, because the model takes the clip band that Draw has just stored.
        ModelPixelPath(state, expected.Bits());
        ASSERT_TRUE(drawn.GuardsIntact()) << "round " << round;
        ASSERT_EQ(drawn, expected) << "round " << round << ": " << command << " rect " << rect.left
                                   << "," << rect.top << "," << rect.right << "," << rect.bottom;
        // Gives the ring back before the next round starts with another screen size.
        ReleasePetals(state);
    }
}

// The edges of the per-Draw place table through Draw: screens a column narrower than a
// petal, as wide and a column wider; drifts and phases at both ends of their ranges; sways at
// the ends of int32_t; host rectangles huge, negative and inverted.
TEST_F(PixelModel, DriftsSwaysAndRectsAtTheirExtremesMatchThePlainGeometry) {
    std::mt19937 dice(31);
    constexpr int32_t kCell = 7;
    const DrawRect rects[] = {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                              {INT32_MIN, INT32_MIN, -1, -1},
                              {INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX},
                              {INT32_MAX, 0, INT32_MIN, 9},
                              {2, 1, 5, 4}};
    const int32_t swayEnds[] = {0, INT32_MAX, INT32_MIN, 1, -1};
    for (const int32_t width : {kCell - 1, kCell, kCell + 1}) {
        Start(width, 6);
        // Two cells share 15 columns, so each is 7 wide and one column is left over. The
        // bottom-left pixel gives (0 * 5 + 4 * 3) % 4 = 0 and makes green the key. The other
        // colours are at most five times 0x102030, so no byte carries into the next.
        Host().pictures["cell.bmp"] = MakePicture(2 * kCell + 1, 5, [](int32_t x, int32_t y) {
            return (x * 5 + y * 3) % 4 == 0 ? 0x00FF00u : 0x102030u * (1 + (x + y) % 5);
        });
        Send("i,cell.bmp,2,cell.bmp,2,cell.bmp,2");
        ASSERT_NE(state.ring, nullptr);
        for (const int32_t drift : {0, state.wrapWidth - 1}) {
            for (const int32_t phase : {0, 359}) {
                state.phase = phase;
                for (int32_t k = 0; k < kLayerCount; ++k) {
                    state.layers[k].driftX = drift;
                    for (SwingEntry& entry : state.swingTables[k].entries) {
                        // Every angle gets one of the extreme sways, so any petal that is drawn
                        // meets one, whatever its angle and the phase.
                        entry.offset = swayEnds[dice() % 5];
                    }
                    for (int32_t i = 0; i < state.ringLength; ++i) {
                        // The two ends of the x range meet both ends of the drift range, so x -
                        // drift runs from -(wrapWidth - 1) to wrapWidth - 1 before the sway is
                        // added.
                        const uint32_t x =
                            dice() % 3 == 0 ? 0 : static_cast<uint32_t>(state.wrapWidth - 1);
                        LayerRing(state, k)[i] =
                            dice() % 2 == 0 ? (dice() % kAngles) * 65536 + x : kEmptySlot;
                    }
                }
                for (const DrawRect& rect : rects) {
                    Screen drawn(width, 6), expected(width, 6);
                    DrawWith(drawn, rect);
                    ModelPixelPath(state, expected.Bits());
                    ASSERT_TRUE(drawn.GuardsIntact());
                    ASSERT_EQ(drawn, expected)
                        << "width " << width << ", drift " << drift << ", phase " << phase
                        << ", rect " << rect.left << "," << rect.top << "," << rect.right << ","
                        << rect.bottom;
                }
            }
        }
        ReleasePetals(state);
    }
}

TEST_F(PixelModel, ABlackKeyAddsLightThatSaturates) {
    Start(8, 6);
    Host().pictures["glow.bmp"] =
        MakePicture(2, 2, [](int32_t x, int32_t y) { return x == 0 && y == 1 ? 0u : 0x646464u; });
    Send("i,glow.bmp,1,glow.bmp,1,glow.bmp,1");
    Send("e");
    // With the head at slot 0, slot -3 is distance 3, so the bottom row lies on screen row 3. Code
    // 2 is angle 0 with x = 2, and 2 minus the petal width of 2 is column 0.
    for (int32_t k = 0; k < kLayerCount; ++k)
        LayerRing(state, k)[WrapInto(-3, state.ringLength)] = 2;
    Screen screen(8, 6, 200);
    DrawWith(screen, DrawRect{0, 0, 8, 6});
    EXPECT_EQ(state.blit, AddBlit);
    EXPECT_EQ(screen.Pixel(0, 3), 0xC8C8C8u) << "black adds nothing";
    // The screen starts at 200 and each layer would add 100, so the first layer already reaches
    // 255 and the other two must leave it there.
    EXPECT_EQ(screen.Pixel(1, 3), 0xFFFFFFu);
    EXPECT_EQ(screen.Pixel(0, 2), 0xFFFFFFu);
}

}  // namespace
}  // namespace fallpetal

namespace fallpetal {
namespace {

// The bytes a field writes, by which the pixel path decides whether to read a large band
// ahead: three bytes of every pixel of every petal's cell, layer by layer; a layer without a
// picture writes nothing, whatever its ring holds.
TEST_F(Drawing, FieldBytesCountsEveryPetalsCellOfEveryPicturedLayer) {
    Start(64, 48);
    Host().pictures["wide.bmp"] = MakePicture(12, 5, [](int32_t, int32_t) { return 0x123456u; });
    Host().pictures["tall.bmp"] = MakePicture(3, 7, [](int32_t, int32_t) { return 0x654321u; });
    Send("i,wide.bmp,2,tall.bmp,1");  // cells of 6 x 5 and 3 x 7; layer 2 has no picture
    Send("e");
    // An emptied ring counts no bytes although two layers have pictures.
    EXPECT_EQ(FieldBytes(state), 0);
    for (const int32_t d : {0, 9, 20}) Put(0, d, 0, At(0));
    Put(1, 4, 0, At(0));
    // Code 0 is a petal with angle 0 and x 0, not an empty slot, so only the absent picture keeps
    // it out of the count.
    LayerRing(state, 2)[0] = 0;  // a code in the ring of the layer without a picture
    // Three petals of 6 x 5 pixels take 270 bytes and one of 3 x 7 takes 63, which makes 333.
    EXPECT_EQ(FieldBytes(state), 3 * (3 * 6 * 5) + 1 * (3 * 3 * 7));
}

// Cells and fields of any size the layer records can hold: the count stops at its limit
// instead of overflowing, at a cell too large, at too many petals and at three such layers.
TEST(FieldBytesLimit, StopsAtTheLimitForAnySizes) {
    struct Case {
        int32_t width, height;
        int32_t layers;
        int64_t expected;
    };
    // The first case overflows 64 bits in a single cell, as 3 * INT32_MAX * INT32_MAX is above the
    // int64_t range. The third is 3 * 2^30 bytes a cell times 2^20 petals, exactly 3 * 2^50. A
    // negative width counts as no bytes.
    const Case cases[] = {
        {INT32_MAX, INT32_MAX, 1, kFieldBytesLimit},
        {1 << 20, 1 << 20, 1, kFieldBytesLimit},  // 3 x 2^40 a cell, 2^20 petals
        {1 << 20, 1 << 10, 1, int64_t{3} << 50},
        {1 << 20, 1 << 10, 3, int64_t{9} << 50},
        {1 << 20, 1 << 18, 3, kFieldBytesLimit},  // each layer within, the three beyond
        {-5, 7, 3, 0},
    };
    const int32_t ringLength = 1 << 20;
    // Zero is a valid code, so all 2^20 slots of each layer hold a petal.
    std::vector<PetalCode> ring(static_cast<size_t>(kLayerCount) * ringLength, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << ", " << c.layers);
        PetalState state{};
        state.ring = ring.data();
        state.ringLength = ringLength;
        for (int32_t k = 0; k < c.layers; ++k) {
            // The value 1 is no address to read from; it only has to differ from 0, which stands
            // for no picture.
            state.layers[k].image = 1;  // a picture; FieldBytes reads only its size
            state.layers[k].width = c.width;
            state.layers[k].height = c.height;
        }
        EXPECT_EQ(FieldBytes(state), c.expected);
    }
}

}  // namespace
}  // namespace fallpetal
