/*
 * Sends one-letter text commands to a petal state backed by a fake host, then checks the settings,
 * report, petal count and ring that result. The command s replaces the settings and t adds to
 * them, and both lift a halt. The command i loads pictures and creates the ring, which f fills, e
 * empties and x releases. Settings and the halt flag do not depend on the ring, so they outlast
 * it.
 */
#include "petal_controller.h"

#include <cstring>

#include "petal_field.h"
#include "petal_fixture.h"

namespace fallpetal {
namespace {

using fakehost::Host;

class Controller : public testing::PetalTest {
protected:
    // The query g writes the settings into the text and the paused flag into the result. Starting
    // the result at -1 tells an unwritten flag from 0 and 1.
    std::string Report(int32_t* paused = nullptr) {
        char text[kMessageTextBytes] = {};
        int32_t result = -1;
        Send("g", &result, text);
        if (paused != nullptr) *paused = result;
        return text;
    }
    std::vector<int32_t> Values(int32_t PetalLayer::*field) const {
        return {state.layers[0].*field, state.layers[1].*field, state.layers[2].*field};
    }
};

TEST_F(Controller, LayerSettingsScaleForTheFartherLayers) {
    struct Case {
        int32_t value;
        std::vector<int32_t> atLeastOne, anyValue;
    };
    // The expected numbers fit factors of 51/64 and 41/64, rounded to nearest with halves away
    // from zero: 32 gives 25.5 and 20.5, stored as 26 and 21, and -32 mirrors them.
    const Case cases[] = {
        {10, {10, 8, 6}, {10, 8, 6}},
        {3, {3, 2, 2}, {3, 2, 2}},
        {2, {2, 2, 1}, {2, 2, 1}},
        {1, {1, 1, 1}, {1, 1, 1}},
        {0, {1, 1, 1}, {0, 0, 0}},
        {-1, {1, 1, 1}, {-1, -1, -1}},
        {-2, {1, 1, 1}, {-2, -2, -1}},
        {32, {32, 26, 21}, {32, 26, 21}},
        {-32, {1, 1, 1}, {-32, -26, -21}},
        {100, {100, 80, 64}, {100, 80, 64}},
        {INT32_MAX, {INT32_MAX, 1711276031, 1375731711}, {INT32_MAX, 1711276031, 1375731711}},
        {INT32_MIN, {1, 1, 1}, {INT32_MIN, -1711276032, -1375731712}},
    };
    for (const Case& c : cases) {
        // With 1 as the last argument, values below 1 are raised to 1. Wind passes 0 and keeps
        // zero and negative values.
        SetLayerSetting(state, LayerSetting::interval, c.value, 1);
        EXPECT_EQ(Values(&PetalLayer::interval), c.atLeastOne) << c.value;
        SetLayerSetting(state, LayerSetting::speed, c.value, 1);
        EXPECT_EQ(Values(&PetalLayer::speed), c.atLeastOne) << c.value;
        SetLayerSetting(state, LayerSetting::wind, c.value, 0);
        EXPECT_EQ(Values(&PetalLayer::wind), c.anyValue) << c.value;
    }
}

TEST_F(Controller, SettingsAndTheirReportRoundTrip) {
    Start(640, 480);
    state.halted = 1;
    Send("s,10,3,2,8,5");
    EXPECT_EQ(Values(&PetalLayer::interval), (std::vector<int32_t>{10, 8, 6}));
    EXPECT_EQ(Values(&PetalLayer::speed), (std::vector<int32_t>{3, 2, 2}));
    EXPECT_EQ(Values(&PetalLayer::wind), (std::vector<int32_t>{2, 2, 1}));
    EXPECT_EQ(state.amplitude, 8);
    // The sway curve is 1 at 90 degrees, so entry 90 holds the full amplitude.
    EXPECT_EQ(state.swingTables[0].entries[90].offset, 8);
    EXPECT_EQ(state.spin, 5);
    EXPECT_EQ(state.halted, 0);
    int32_t paused = -1;
    const std::string report = Report(&paused);
    EXPECT_EQ(report, "s|10,3,2,8,5");
    EXPECT_EQ(paused, 0);

    // The interval sum 10 - 20 = -10 is raised to 1 in every layer, while the wind sum 2 - 4 = -2
    // is scaled to -2, -2, -1.
    Send("t,-20,0,-4,0,-5");
    EXPECT_EQ(Values(&PetalLayer::interval), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(Values(&PetalLayer::speed), (std::vector<int32_t>{3, 2, 2}));
    EXPECT_EQ(Values(&PetalLayer::wind), (std::vector<int32_t>{-2, -2, -1}));
    EXPECT_EQ(state.amplitude, 8);
    EXPECT_EQ(state.spin, 0);

    Send(report);  // the report sent back restores the settings
    EXPECT_EQ(Report(), "s|10,3,2,8,5");
    EXPECT_EQ(Values(&PetalLayer::wind), (std::vector<int32_t>{2, 2, 1}));
}

TEST_F(Controller, TheFirstCommandBindsTheHostFirst) {
    int32_t paused = -1;
    EXPECT_EQ(Report(&paused), "s|0,0,0,0,0");
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(Host().calls, std::vector<std::string>{"OvraGetWindowSize"});
    EXPECT_EQ(state.screenWidth, 640);
    // 640 pixels of three bytes each, without padding.
    EXPECT_EQ(state.rowStride, 1920);
    EXPECT_EQ(state.layers[2].swingTable, &state.swingTables[2]);
    EXPECT_EQ(state.swayCurve.values[90], 1.0f);
    Send("n");
    EXPECT_EQ(Host().calls.size(), 1u) << "bound once the screen width is known";
}

TEST_F(Controller, PauseAndResume) {
    Start(64, 48);
    Host().sprites[1] = {4, 4, 1};
    Send("i,1,1,1,1,1,1");
    int32_t paused = -1;
    Send("p");
    Report(&paused);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(Timer(state), 0);
    Send("r");
    Report(&paused);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(Timer(state), 1);
}

TEST_F(Controller, CountFillClearAndHalt) {
    Start(64, 43);
    int32_t count = -1;
    Send("n", &count);
    EXPECT_EQ(count, 0) << "no ring";
    Host().sprites[1] = {4, 4, 1};
    Send("i,1,1,1,1,1,1");
    Send("s,5,2,0,0,0");  // spacings 10, 8 x 2 = 16... layer 1: 4 x 2, layer 2: 3 x 1
    Send("f", &count);
    Send("n", &count);
    // The ring has 47 rows, 43 of screen plus 4 of sprite, and a fill puts one petal per interval
    // times speed rows: 4 + 5 + 15 = 24.
    EXPECT_EQ(count, 47 / 10 + 47 / 8 + 47 / 3);
    Send("h");
    Send("e");
    for (int32_t tick = 0; tick < 20; ++tick) Timer(state);
    Send("n", &count);
    EXPECT_EQ(count, 0) << "halted: nothing spawns";
    Send("f");
    Send("n", &count);
    EXPECT_EQ(count, 47 / 10 + 47 / 8 + 47 / 3) << "a fill works while halted";
    Send("t,0,0,0,0,0");
    EXPECT_EQ(state.halted, 0);
}

TEST_F(Controller, ReleaseAndFinalizeGiveBackOnce) {
    Start(64, 48);
    Host().sprites[1] = {4, 4, 1};
    Send("i,1,1,1,1,1,1");
    Send("x");
    EXPECT_EQ(state.ring, nullptr);
    Send("x");
    EXPECT_EQ(Finalize(state), 0);
    Send("i,1,1,1,1,1,1");
    // Finalize returns 1 when it still finds a ring to give back, and 0 after x or an earlier
    // Finalize has done so.
    EXPECT_EQ(Finalize(state), 1);
    EXPECT_EQ(Finalize(state), 0);
}

TEST_F(Controller, SettingsOutliveLoadsReleasesAndRepeatedInitialize) {
    Start(64, 48);
    Send("s,7,2,1,3,4");
    // The halt has to follow s, because s clears it.
    Send("h");
    Host().sprites[1] = {4, 4, 1};
    Send("i,1,1,1,1,1,1");
    Send("f");
    Initialize(state, nullptr);
    EXPECT_NE(state.ring, nullptr);
    EXPECT_GT(CountPetals(state), 0);
    Send("x");
    Send("e");
    EXPECT_EQ(Report(), "s|7,2,1,3,4");
    EXPECT_EQ(state.halted, 1);
}

TEST_F(Controller, MissingValuesReadAsZero) {
    Start(64, 48);
    Send("s,5");
    // The absent speed reads as 0 and is raised to 1; the other absent values stay 0.
    EXPECT_EQ(Report(), "s|5,1,0,0,0");
    Send("t");
    EXPECT_EQ(Report(), "s|5,1,0,0,0");
    Send("s");
    EXPECT_EQ(Report(), "s|1,1,0,0,0");
}

TEST_F(Controller, SumsBeyond32BitsSaturate) {
    Start(64, 48);
    Send("s,2147483647,2147483647,2147483647,2147483647,2147483647");
    Send("t,1,1,1,1,1");
    EXPECT_EQ(Report(), "s|2147483647,2147483647,2147483647,2147483647,2147483647");
    Send("s,1,1,-2147483648,-2147483648,-2147483648");
    Send("t,-1,-1,-1,-1,-1");
    EXPECT_EQ(Report(), "s|1,1,-2147483648,-2147483648,-2147483648");
    EXPECT_EQ(state.swingTables[0].entries[90].offset, INT32_MIN);
}

TEST_F(Controller, TheLongestReportFitsItsBuffer) {
    Start(64, 48);
    // The fields are set directly because a command would raise interval and speed to 1 and
    // shorten the text.
    for (PetalLayer& layer : state.layers) layer.interval = layer.speed = layer.wind = INT32_MIN;
    state.amplitude = state.spin = INT32_MIN;
    const std::string report = Report();
    EXPECT_EQ(report, "s|-2147483648,-2147483648,-2147483648,-2147483648,-2147483648");
    // The prefix takes 2 characters, five numbers take 11 each and four commas join them: 2 + 55 +
    // 4 = 61, without the terminator.
    EXPECT_EQ(report.size(), 61u);
}

TEST_F(Controller, LettersAreComparedExactly) {
    Start(64, 48);
    Send("S,10,3,2,8,5");
    Send("P");
    Send("");
    EXPECT_EQ(Report(), "s|0,0,0,0,0");
    EXPECT_EQ(state.paused, 0);
    EXPECT_EQ(Message(state, nullptr, nullptr, nullptr), 0);
}

TEST_F(Controller, AnySeparatorWorksAndCharacterOneIsNeverRead) {
    Start(64, 48);
    // The X is skipped. The space ends the 1 and the comma right after it ends an empty value, so
    // the fourth value reads as 0.
    Send("sX4;2,1 ,9");
    EXPECT_EQ(Report(), "s|4,2,1,0,9");
}

}  // namespace
}  // namespace fallpetal
