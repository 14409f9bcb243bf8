// Draw paints and changes nothing the plug-in carries from one paint to the next: its rings,
// heads, drift, generator and settings come out of every Draw as they went in. Only the
// working fields of the Draw under way (its band, clip, blits, place tables, read-ahead) are
// written, and each Draw sets them afresh before reading them. This is what lets a page skip
// the petals' paints and still reach a late tick exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "petal_drawing.h"
#include "petal_field.h"
#include "petal_fixture.h"

namespace fallpetal {
namespace {

using fakehost::Host;
using fakehost::MakePicture;

// The record with the working fields of a Draw cleared, so that what is left is carried.
std::unique_ptr<PetalState> CarriedPart(const PetalState& state) {
    auto copy = std::make_unique<PetalState>();
    std::memcpy(copy.get(), &state, sizeof(PetalState));
    copy->target = nullptr;
    copy->currentRow = 0;
    copy->band = ClipBand{};
    copy->clipLeft = copy->clipRight = copy->visibleRows = 0;
    copy->blit = nullptr;
    copy->packedBlit = nullptr;
    copy->maskedBlit = nullptr;
    copy->packedLayer = nullptr;
    std::memset(&copy->readAhead, 0, sizeof copy->readAhead);
    std::memset(copy->placeTables, 0, sizeof copy->placeTables);
    copy->placeTable = nullptr;
    return copy;
}

std::vector<unsigned char> RingBytes(const PetalState& state) {
    if (state.ring == nullptr) return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(state.ring);
    return {bytes, bytes + size_t(kLayerCount) * size_t(state.segmentBytes)};
}

struct Field {
    const char* pictures;  // the "i" command: host sprites or pictures for the pixel path
    int32_t width;
    int32_t height;
    uint32_t seed;
};

class DrawKeepsState : public testing::PetalTest, public ::testing::WithParamInterface<Field> {};

TEST_P(DrawKeepsState, OverRandomTicksAndCommands) {
    const Field field = GetParam();
    Start(field.width, field.height);
    Host().sprites[4] = fakehost::Sprite{16, 12, 4};
    Host().pictures["petal.bmp"] = MakePicture(
        12, 5, [](int32_t x, int32_t y) { return x == y ? 0xFF00FFu : 0x102030u * (x + 1); });
    Send(field.pictures);
    std::mt19937 random(field.seed);
    auto roll = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    const std::vector<std::string> plain = {"f", "e", "h", "p", "r"};
    std::vector<unsigned char> screen(3 * size_t(field.width) * size_t(field.height), 90);
    const DrawRect rects[] = {{0, 0, field.width, field.height},
                              {field.width / 3, field.height / 4, field.width / 2, field.height}};
    Send("f");
    int paintsThatDrew = 0;  // the field is not empty: Draw did draw
    for (int paint = 0; paint < 200; ++paint) {
        for (int tick = roll(0, 3); tick > 0; --tick) Timer(state);
        const int32_t what = roll(0, 19);
        if (what == 0) {
            Send("s," + std::to_string(roll(-2, 30)) + "," + std::to_string(roll(-3, 9)) + "," +
                 std::to_string(roll(-9, 9)) + "," + std::to_string(roll(0, 40)) + "," +
                 std::to_string(roll(-20, 20)));
        } else if (what == 1) {
            Send(plain[size_t(roll(0, int32_t(plain.size()) - 1))]);
        }
        const auto before = CarriedPart(state);
        const std::vector<unsigned char> ring = RingBytes(state);
        std::fill(screen.begin(), screen.end(), 90);
        const std::vector<unsigned char> shown = screen;
        const size_t renders = Host().renders.size();
        Draw(state, screen.data(), &rects[roll(0, 1)]);
        if (screen != shown || Host().renders.size() != renders) ++paintsThatDrew;
        const auto after = CarriedPart(state);
        ASSERT_EQ(std::memcmp(before.get(), after.get(), sizeof(PetalState)), 0)
            << "paint " << paint;
        ASSERT_EQ(RingBytes(state), ring) << "paint " << paint;
    }
    EXPECT_GT(paintsThatDrew, 50);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DrawKeepsState,
    ::testing::Values(Field{"i,4,4,4,4,4,4", 64, 48, 1u},
                      Field{"i,petal.bmp,2,petal.bmp,3,petal.bmp,1", 64, 48, 2u},
                      Field{"i,petal.bmp,2,4,4,petal.bmp,4", 7, 300, 3u},
                      Field{"i,petal.bmp,2,petal.bmp,2,petal.bmp,2", 320, 180, 4u}));

}  // namespace
}  // namespace fallpetal
