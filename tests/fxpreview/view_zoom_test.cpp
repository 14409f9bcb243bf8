// The preview window's zoom: the fitted view and its percent, each step's picture and the
// centre it shows when larger than the room, and the steps up and down from any view.
#include "view_zoom.h"

#include <gtest/gtest.h>

namespace {

using fxhost::kFitZoom;
using fxhost::ViewSize;
using fxhost::ZoomedView;
using fxhost::ZoomView;

// The frame, percent and room go into ZoomView; the remaining sizes and numbers are what it must
// give back.
struct Case {
    const char* what;
    ViewSize frame;
    int32_t percent;
    ViewSize room;
    ViewSize scaled;
    // Up to 100 percent the frame is resampled to scaled and magnify stays 1; above, scaled stays
    // the frame's size and magnify enlarges it.
    int32_t magnify;
    ViewSize shown;
    // left and top count pixels of the scaled picture, before magnify.
    int32_t left, top, shownPercent;
};

class Zoom : public ::testing::TestWithParam<Case> {};

// Parameterised cases are numbered by default, so each check prints what to name its row.
TEST_P(Zoom, ShowsThePartThatFits) {
    const Case& c = GetParam();
    const ZoomedView view = ZoomView(c.frame.width, c.frame.height, c.percent, c.room);
    EXPECT_EQ(view.scaled.width, c.scaled.width) << c.what;
    EXPECT_EQ(view.scaled.height, c.scaled.height) << c.what;
    EXPECT_EQ(view.magnify, c.magnify) << c.what;
    EXPECT_EQ(view.shown.width, c.shown.width) << c.what;
    EXPECT_EQ(view.shown.height, c.shown.height) << c.what;
    EXPECT_EQ(view.left, c.left) << c.what;
    EXPECT_EQ(view.top, c.top) << c.what;
    EXPECT_EQ(view.percent, c.shownPercent) << c.what;
}

// Fitting never enlarges, and the tighter side decides: 1000 / 1080 gives 92 percent and a width
// of 1777, both rounded down. No side drops below one pixel. When magnified, only whole source
// pixels are shown: at 400 percent a room of 1002 x 701 holds 250 x 175 of them, so 1000 x 700 is
// shown, from (640 - 250) / 2 = 195 and (360 - 175) / 2 = 92.
INSTANTIATE_TEST_SUITE_P(
    Views, Zoom,
    ::testing::Values(
        Case{"fits as it is",
             {640, 360},
             kFitZoom,
             {1000, 700},
             {640, 360},
             1,
             {640, 360},
             0,
             0,
             100},
        Case{"fitted smaller",
             {1920, 1080},
             kFitZoom,
             {1824, 1000},
             {1777, 1000},
             1,
             {1777, 1000},
             0,
             0,
             92},
        Case{"1:1, its centre",
             {1920, 1080},
             100,
             {1824, 1000},
             {1920, 1080},
             1,
             {1824, 1000},
             48,
             40,
             100},
        Case{"half", {1920, 1080}, 50, {1824, 1000}, {960, 540}, 1, {960, 540}, 0, 0, 50},
        Case{"a third, rounded down", {64, 48}, 33, {1000, 700}, {21, 15}, 1, {21, 15}, 0, 0, 33},
        Case{"a quarter of a tiny screen", {3, 2}, 25, {1000, 700}, {1, 1}, 1, {1, 1}, 0, 0, 25},
        Case{"twice", {64, 48}, 200, {1000, 700}, {64, 48}, 2, {128, 96}, 0, 0, 200},
        Case{"four times, its centre in whole pixels",
             {640, 360},
             400,
             {1002, 701},
             {640, 360},
             4,
             {1000, 700},
             195,
             92,
             400},
        Case{"three times, odd room",
             {100, 100},
             300,
             {301, 160},
             {100, 100},
             3,
             {300, 159},
             0,
             23,
             300}));

// A fitted percent such as 92 need not be a step itself, so each call moves to the nearest step
// strictly beyond it.
TEST(Zoom, StepsUpAndDownFromAnyView) {
    EXPECT_EQ(fxhost::ZoomIn(92), 100);
    EXPECT_EQ(fxhost::ZoomOut(92), 67);
    EXPECT_EQ(fxhost::ZoomIn(100), 200);
    EXPECT_EQ(fxhost::ZoomOut(100), 67);
    // The end steps hold at 400 and 25.
    EXPECT_EQ(fxhost::ZoomIn(400), 400);
    EXPECT_EQ(fxhost::ZoomOut(25), 25);
    // Below the smallest step, even zooming out lands on 25.
    EXPECT_EQ(fxhost::ZoomOut(10), 25);
    EXPECT_EQ(fxhost::ZoomIn(10), 25);
}

}  // namespace
