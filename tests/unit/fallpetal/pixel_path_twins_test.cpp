// The pixel path's fast forms against its plain one on twin screens of random bytes: every
// blit variant this processor runs and every strip height paint exactly the bytes that the
// plain blits paint layer by layer, for random fields, picture sizes (odd widths, cells whose
// widths leave every tail) and draw rectangles (whole, partial, off the screen, inverted,
// narrower or shorter than a petal), and nothing outside the screen.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "blit_select.h"
#include "petal_drawing.h"
#include "petal_field.h"
#include "petal_fixture.h"

namespace fallpetal {
namespace {

using fakehost::Host;
using fakehost::MakePicture;

constexpr size_t kGuardBytes = 64;
constexpr unsigned char kGuard = 0x5A;

// A screen of random bytes between guard bytes; copies of it are twins.
struct TwinScreen {
    TwinScreen(int32_t width, int32_t height, std::mt19937& dice)
        : bytes(3 * static_cast<size_t>(width) * static_cast<size_t>(height) + 2 * kGuardBytes,
                kGuard) {
        for (size_t i = kGuardBytes; i + kGuardBytes < bytes.size(); ++i) {
            bytes[i] = static_cast<unsigned char>(dice());
        }
    }
    unsigned char* Bits() { return bytes.data() + kGuardBytes; }
    bool GuardsIntact() const {
        for (size_t i = 0; i < kGuardBytes; ++i) {
            if (bytes[i] != kGuard || bytes[bytes.size() - 1 - i] != kGuard) return false;
        }
        return true;
    }

    std::vector<unsigned char> bytes;
};

class PixelPathTwins : public testing::PetalTest {
protected:
    int32_t Roll(int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(dice);
    }

    // Three pictures of random sizes and keys (all black where asked: light alone), and a
    // field with petals in about half the slots at random angles and places; the phase,
    // heads and drifts random too.
    std::string LoadRandomField(int32_t width, int32_t height, bool allLight = false) {
        Start(width, height);
        std::string command = "i";
        for (int32_t k = 0; k < kLayerCount; ++k) {
            const std::string name = "twin" + std::to_string(k) + ".bmp";
            const uint32_t key = allLight || Roll(0, 2) == 0 ? 0 : 0x00FF00;
            const uint32_t seed = dice();
            const int32_t cells = Roll(1, 3);
            const int32_t cellWidth = Roll(1, std::min(width, 40));
            const int32_t pictureHeight = Roll(1, std::min(height, 12));
            Host().pictures[name] = MakePicture(
                cells * cellWidth + Roll(0, 2), pictureHeight, [=](int32_t x, int32_t y) {
                    // The first pixel stored gives the key: black makes the picture light.
                    if (allLight && x == 0 && y == pictureHeight - 1) return key;
                    const uint32_t mix =
                        (seed ^ static_cast<uint32_t>(x * 977 + y * 131)) * 2654435761u;
                    return (mix >> 7) % 4 == 0 ? key : (mix >> 8) & 0xFFFFFF;
                });
            command += "," + name + "," + std::to_string(cells);
        }
        Send(command);
        Send("s,1,1,0," + std::to_string(Roll(-30, 30)) + ",0");
        state.phase = Roll(0, 359);
        for (int32_t k = 0; k < kLayerCount; ++k) {
            PetalLayer& layer = state.layers[k];
            layer.head = Roll(0, state.ringLength - 1);
            layer.driftX = Roll(0, state.wrapWidth - 1);
            for (int32_t i = 0; i < state.ringLength; ++i) {
                LayerRing(state, k)[i] =
                    Roll(0, 1) == 0
                        ? static_cast<uint32_t>(Roll(0, 359) * 65536 + Roll(0, state.wrapWidth - 1))
                        : kEmptySlot;
            }
        }
        return command;
    }

    DrawRect RandomRect(int32_t width, int32_t height) {
        if (Roll(0, 3) == 0) return DrawRect{0, 0, width, height};
        return DrawRect{Roll(-8, width + 8), Roll(-8, height + 8), Roll(-8, width + 8),
                        Roll(-8, height + 8)};
    }

    // The plain reference: the plain blits, one layer after another over the whole band.
    void PaintPlain(unsigned char* bits, const DrawRect& rect) {
        BlitKernels variants[kMaxBlitVariants];
        AvailableBlits(variants);
        state.blits = variants[0];
        ComputeClipBand(state, rect);
        state.target = bits;
        for (int32_t k = kLayerCount - 1; k >= 0; --k) {
            if (state.layers[k].image != 0) PixelPath(state, state.layers[k], LayerRing(state, k));
        }
    }

    std::mt19937 dice{1492};
};

// Random fields of mostly keyed pictures (a picture is light only where its first pixel is
// black), and fields of light alone, whose add blits then paint every petal.
TEST_F(PixelPathTwins, EveryBlitVariantAndStripHeightPaintsWhatThePlainPathPaints) {
    BlitKernels variants[kMaxBlitVariants];
    const int count = AvailableBlits(variants);
    const int64_t stripHeights[] = {1, 2, 3, 7, 16, INT32_MAX};
    for (int32_t round = 0; round < 180; ++round) {
        const int32_t width = Roll(1, 90), height = Roll(1, 40);
        const bool allLight = round % 3 == 2;
        const std::string command = LoadRandomField(width, height, allLight);
        ASSERT_NE(state.ring, nullptr);
        for (const PetalLayer& layer : state.layers) {
            const bool light = reinterpret_cast<const uint32_t*>(layer.image)[0] == 0;
            ASSERT_TRUE(light || !allLight);
        }
        const DrawRect rect = RandomRect(width, height);
        const TwinScreen original(width, height, dice);
        TwinScreen expected = original;
        PaintPlain(expected.Bits(), rect);
        ASSERT_TRUE(expected.GuardsIntact());
        for (int v = 0; v < count; ++v) {
            for (const int64_t strip : stripHeights) {
                SCOPED_TRACE(::testing::Message()
                             << "round " << round << ", " << width << " x " << height << ", "
                             << command << ", rect " << rect.left << "," << rect.top << ","
                             << rect.right << "," << rect.bottom << ", " << variants[v].name
                             << " blits, strips of " << strip << " rows");
                TwinScreen painted = original;
                state.blits = variants[v];
                state.target = painted.Bits();
                PaintInStrips(state, strip);
                ASSERT_TRUE(painted.GuardsIntact());
                ASSERT_EQ(painted.bytes, expected.bytes);
            }
        }
        ReleasePetals(state);
    }
}

TEST_F(PixelPathTwins, DrawPaintsWhatThePlainPathPaintsWithTheBlitsInitializeChose) {
    for (int32_t round = 0; round < 40; ++round) {
        const int32_t width = Roll(1, 90), height = Roll(1, 40);
        LoadRandomField(width, height);
        ASSERT_STREQ(state.blits.name, SelectBlits().name);
        ASSERT_NE(state.packed[0].colour, nullptr);
        const DrawRect rect = RandomRect(width, height);
        const TwinScreen original(width, height, dice);
        TwinScreen drawn = original, expected = original;
        Draw(state, drawn.Bits(), &rect);
        const BlitKernels chosen = state.blits;
        PaintPlain(expected.Bits(), rect);
        state.blits = chosen;
        ASSERT_TRUE(drawn.GuardsIntact()) << "round " << round;
        ASSERT_EQ(drawn.bytes, expected.bytes) << "round " << round;
        ReleasePetals(state);
    }
}

// The blits chosen for each set of features this processor can stand in for (the plain, the
// SSE2 and the AVX2 ones on a processor with AVX2), each through Draw: the plain path's bytes.
TEST_F(PixelPathTwins, DrawWithTheBlitsChosenForEachProcessorPaintsWhatThePlainPathPaints) {
    const fx::CpuFeatures real = fx::ProcessorFeatures();
    const fx::CpuFeatures standIns[] = {
        {}, {real.sse2, false, false}, {real.sse2, real.avx, false}, real};
    for (const fx::CpuFeatures& cpu : standIns) {
        const BlitKernels chosen = SelectBlits(cpu);
        for (int32_t round = 0; round < 10; ++round) {
            SCOPED_TRACE(::testing::Message() << chosen.name << " blits, round " << round);
            const int32_t width = Roll(1, 90), height = Roll(1, 40);
            LoadRandomField(width, height);
            state.blits = chosen;
            const DrawRect rect = RandomRect(width, height);
            const TwinScreen original(width, height, dice);
            TwinScreen drawn = original, expected = original;
            Draw(state, drawn.Bits(), &rect);
            PaintPlain(expected.Bits(), rect);
            ASSERT_TRUE(drawn.GuardsIntact());
            ASSERT_EQ(drawn.bytes, expected.bytes);
            ReleasePetals(state);
        }
    }
}

// A frame too large to be left in the cache, with a sparse field and a dense one, painted
// each way of reading ahead (in strips of the usual height, and in strips so tall that the
// dense field's next strip holds more pieces than the read-ahead under the petals notes), and
// drawn as often as the choice between the ways takes to try them all: every time the plain
// path's bytes, and no read or write outside the screen.
TEST_F(PixelPathTwins, ALargeFramePaintsWhatThePlainPathPaintsEveryWayOfReadingAhead) {
    const int32_t width = 2001, height = 1430;
    const int64_t frameBytes = int64_t{3} * width * height;
    ASSERT_GT(frameBytes, kReadAheadBytes);
    LoadRandomField(width, height);
    for (const bool dense : {false, true}) {
        if (dense) {
            for (int32_t i = 0; i < kLayerCount * state.ringLength; ++i) {
                state.ring[i] =
                    static_cast<uint32_t>(Roll(0, 359) * 65536 + Roll(0, state.wrapWidth - 1));
            }
        }
        for (const DrawRect rect : {DrawRect{0, 0, width, height}, DrawRect{-5, 700, 1500, 1431}}) {
            SCOPED_TRACE(dense ? "dense field" : "sparse field");
            const TwinScreen original(width, height, dice);
            TwinScreen expected = original;
            const BlitKernels chosen = state.blits;
            PaintPlain(expected.Bits(), rect);
            state.blits = chosen;
            for (const ReadAheadWay way : {kStraight, kWholeBand, kUnderPetals}) {
                for (const int64_t strip : {StripRows(state), int64_t{715}}) {
                    SCOPED_TRACE(::testing::Message() << "way " << way << ", strips of " << strip);
                    TwinScreen painted = original;
                    ComputeClipBand(state, rect);
                    state.target = painted.Bits();
                    PaintStrips(state, strip, way);
                    ASSERT_TRUE(painted.GuardsIntact());
                    ASSERT_EQ(painted.bytes, expected.bytes);
                    EXPECT_EQ(state.collectingPieces, 0);
                }
            }
            state.readAheadChoice = ReadAheadChoice{};
            bool tried[kReadAheadWays] = {};
            for (int32_t draw = 0; draw < kReadAheadWays * kTrialRun; ++draw) {
                SCOPED_TRACE(::testing::Message() << "Draw " << draw);
                TwinScreen drawn = original;
                Draw(state, drawn.Bits(), &rect);
                tried[state.readAheadChoice.pendingWay] = true;
                ASSERT_TRUE(drawn.GuardsIntact());
                ASSERT_EQ(drawn.bytes, expected.bytes);
            }
            // A band of the cache's size or less is painted straight.
            const RowSpan rows = BandRows(state);
            const bool large = (rows.bottom - rows.top) * state.rowStride > kReadAheadBytes;
            EXPECT_TRUE(tried[kStraight]);
            EXPECT_EQ(tried[kWholeBand], large);
            EXPECT_EQ(tried[kUnderPetals], large);
        }
    }
    // The dense field's tall strips held more pieces than are noted.
    ComputeClipBand(state, DrawRect{0, 0, width, height});
    TwinScreen painted(width, height, dice);
    state.target = painted.Bits();
    PaintStrips(state, 715, kUnderPetals);
    EXPECT_EQ(state.pieceCount, kMaxReadAheadPieces);
}

}  // namespace
}  // namespace fallpetal
