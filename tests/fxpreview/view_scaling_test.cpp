// The preview window's view: the size that fits the desktop, and the frame made smaller by
// averaging the area each shown pixel covers, against a plain computation of that average.
#include "view_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using fxhost::AreaWeights;
using fxhost::AxisWeights;
using fxhost::FitView;
using fxhost::Frame;
using fxhost::ViewScaler;
using fxhost::ViewSize;

// A frame size, the room on the desktop and the view expected. The room is 64 bits wide and may be
// zero or negative.
struct FitCase {
    int32_t width, height;
    int64_t roomX, roomY;
    int32_t expectWidth, expectHeight;
};

TEST(FitView, KeepsTheProportionsWithinTheRoom) {
    // The smaller of the two ratios decides and results are rounded down: in 1914 x 1001 the
    // height gives 1001 / 1080, so the width is 1920 * 1001 / 1080 = 1779.6, shown as 1779. For 3
    // x 9000 the width would be 0.3 and is raised to 1.
    const FitCase cases[] = {
        {1920, 1080, 1920, 1080, 1920, 1080},  // fits: its own size
        {640, 480, 1900, 1000, 640, 480},      // never made larger
        {1920, 1080, 1914, 1001, 1779, 1001},  // the height decides
        {1600, 1200, 1018, 700, 933, 700},
        {4000, 1000, 1000, 1000, 1000, 250},  // the width decides
        {3, 9000, 1000, 900, 1, 900},         // at least one pixel
        {100, 100, 0, -5, 1, 1},              // no room at all
    };
    for (const FitCase& c : cases) {
        const ViewSize view = FitView(c.width, c.height, c.roomX, c.roomY);
        EXPECT_EQ(view.width, c.expectWidth) << c.width << "x" << c.height << " in " << c.roomX;
        EXPECT_EQ(view.height, c.expectHeight) << c.width << "x" << c.height << " in " << c.roomX;
    }
}

TEST(AreaWeights, CoverEveryFramePixelAndSumToOne) {
    for (const auto& [from, to] : {std::pair{1920, 1779}, {1080, 1001}, {7, 3}, {5, 5}, {9, 1}}) {
        const AxisWeights axis = AreaWeights(from, to);
        ASSERT_EQ(axis.first.size(), size_t(to));
        for (int32_t d = 0; d < to; ++d) {
            uint32_t sum = 0;
            // The weights of all shown pixels lie in one array; those of pixel d are the count[d]
            // entries from offset[d] on. Their sum must be exactly kWeightOne, since even a small
            // shortfall could darken a flat colour.
            for (int32_t i = 0; i < axis.count[d]; ++i) sum += axis.weights[axis.offset[d] + i];
            EXPECT_EQ(sum, AxisWeights::kWeightOne) << from << " to " << to << " at " << d;
        }
        EXPECT_EQ(axis.first.front(), 0);
        EXPECT_EQ(axis.first.back() + axis.count.back(), from) << "the last pixel is covered";
    }
}

Frame RandomFrame(int32_t width, int32_t height, uint32_t seed) {
    // A fixed seed gives the same picture in every run, so a failure can be repeated.
    std::mt19937 random(seed);
    Frame frame{width, height, std::vector<uint8_t>(size_t(width) * height * 3)};
    for (uint8_t& byte : frame.bgr) byte = static_cast<uint8_t>(random());
    return frame;
}

// The plain average: each shown pixel's share of every frame pixel it overlaps.
double PlainAverage(const Frame& frame, ViewSize view, int32_t x, int32_t y, int channel) {
    const double scaleX = double(frame.width) / view.width;
    const double scaleY = double(frame.height) / view.height;
    double sum = 0;
    for (int32_t sy = 0; sy < frame.height; ++sy) {
        // The shared length of frame pixel sy and the span the shown pixel covers. From 41 to 29
        // the scale is 1.414, so shown pixel 1 spans 1.414 to 2.828: it takes 0.586 of frame pixel
        // 1 and 0.828 of pixel 2. Zero or less means they don't meet.
        const double overlapY =
            std::min(sy + 1.0, (y + 1) * scaleY) - std::max(double(sy), y * scaleY);
        if (overlapY <= 0) continue;
        for (int32_t sx = 0; sx < frame.width; ++sx) {
            const double overlapX =
                std::min(sx + 1.0, (x + 1) * scaleX) - std::max(double(sx), x * scaleX);
            if (overlapX <= 0) continue;
            sum += overlapX * overlapY * frame.bgr[(size_t(sy) * frame.width + sx) * 3 + channel];
        }
    }
    // The overlaps add up to the area of one shown pixel in frame pixels, so dividing by that area
    // turns the sum into an average.
    return sum / (scaleX * scaleY);
}

// The scaled picture has four bytes a pixel against the frame's three, and its rows stand in the
// frame's order: the tests compare row y with row y.
uint8_t Shown(const std::vector<uint8_t>& dib, ViewSize view, int32_t x, int32_t y, int channel) {
    return dib[(size_t(y) * view.width + x) * 4 + channel];
}

// Scaled on one thread, in one band.
std::vector<uint8_t> Scaled(const Frame& frame, ViewSize view) {
    fxhost::WorkerPool pool(1, 1);
    ViewScaler scaler(frame.width, frame.height, view);
    std::vector<uint8_t> dib;
    scaler.Scale(frame, dib, pool, 1);
    return dib;
}

// A width of 37 makes frame rows of 111 bytes, not a multiple of four, so any row padding assumed
// by the scaler would show as shifted pixels.
TEST(ViewScaler, AtTheFramesOwnSizeCopiesEveryPixel) {
    const Frame frame = RandomFrame(37, 11, 1);
    const std::vector<uint8_t> dib = Scaled(frame, {37, 11});
    ASSERT_EQ(dib.size(), size_t(37) * 11 * 4);
    for (int32_t y = 0; y < 11; ++y) {
        for (int32_t x = 0; x < 37; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                ASSERT_EQ(Shown(dib, {37, 11}, x, y, channel),
                          frame.bgr[(y * 37 + x) * 3 + channel])
                    << x << "," << y;
            }
            // The fourth byte carries no colour and must be written as 0.
            ASSERT_EQ(Shown(dib, {37, 11}, x, y, 3), 0);
        }
    }
}

TEST(ViewScaler, AverageTheAreaEachShownPixelCovers) {
    struct Case {
        int32_t width, height;
        ViewSize view;
        double tolerance;  // whole ratios round exactly; others within a level
    };
    for (const Case& c :
         {Case{40, 30, {20, 15}, 0.5}, Case{39, 27, {13, 9}, 0.5}, Case{41, 23, {29, 17}, 1.0},
          Case{97, 5, {31, 4}, 1.0}, Case{64, 48, {1, 1}, 1.0}}) {
        const Frame frame = RandomFrame(c.width, c.height, uint32_t(c.width * 131 + c.height));
        const std::vector<uint8_t> dib = Scaled(frame, c.view);
        for (int32_t y = 0; y < c.view.height; ++y) {
            for (int32_t x = 0; x < c.view.width; ++x) {
                for (int channel = 0; channel < 3; ++channel) {
                    const double plain = PlainAverage(frame, c.view, x, y, channel);
                    // Subtracting a double makes the difference a double, so a shown value below
                    // the average can't wrap round as a byte would.
                    ASSERT_LE(std::abs(Shown(dib, c.view, x, y, channel) - plain), c.tolerance)
                        << c.width << "x" << c.height << " to " << c.view.width << "x"
                        << c.view.height << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(ViewScaler, KeepsAFlatColourExactly) {
    Frame frame{1920, 1080, {}};
    for (int32_t i = 0; i < 1920 * 1080; ++i) frame.bgr.insert(frame.bgr.end(), {0x99, 0x66, 0x33});
    const ViewSize view{1779, 1001};
    const std::vector<uint8_t> dib = Scaled(frame, view);
    // Every seventh row is enough here, 143 of the 1001, but each is checked across its full
    // width.
    for (int32_t y = 0; y < view.height; y += 7) {
        for (int32_t x = 0; x < view.width; ++x) {
            ASSERT_EQ(Shown(dib, view, x, y, 0), 0x99);
            ASSERT_EQ(Shown(dib, view, x, y, 1), 0x66);
            ASSERT_EQ(Shown(dib, view, x, y, 2), 0x33);
        }
    }
}

// The bands are shared out among threads: any number of them gives the same picture.
TEST(ViewScaler, GivesTheSamePictureInAnyNumberOfBands) {
    // The second view is the frame's own size, so both the averaging and the unscaled case are
    // split into bands.
    for (const ViewSize view : {ViewSize{29, 17}, ViewSize{41, 23}}) {
        const Frame frame = RandomFrame(41, 23, 7);
        const std::vector<uint8_t> whole = Scaled(frame, view);
        // 17 bands give the smaller view one row each, and 100 is more than either view has rows,
        // so some bands have nothing to do.
        for (int32_t bands : {2, 3, 17, 100}) {
            fxhost::WorkerPool pool(4, 4);
            ViewScaler scaler(41, 23, view);
            std::vector<uint8_t> banded;
            scaler.Scale(frame, banded, pool, bands);
            EXPECT_EQ(banded, whole) << bands << " bands to " << view.width;
        }
    }
}

}  // namespace
