// The optional seed service: a host that exports it gets the same pictures from every fresh
// load of a plug-in with the same seed, and other pictures with another seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"
#include "plugin_library.h"

namespace {

using fakehost::Host;

int32_t Send(const PluginLibrary& plugin, const std::string& command) {
    std::vector<char> writable(command.begin(), command.end());
    writable.push_back('\0');
    int32_t result = 0;
    char text[kMessageTextBytes] = {};
    plugin.message(writable.data(), &result, text);
    return result;
}

// Where a freshly loaded fallpetal puts a full field of sprite petals, given the host's seed.
std::vector<fakehost::RenderCall> PetalFieldWithSeed(uint32_t seed) {
    fakehost::ResetHost();
    Host().seed = seed;
    Host().sprites[12] = {16, 16, 4};
    PluginLibrary plugin;
    EXPECT_TRUE(plugin.Load("fallpetal"));
    Send(plugin, "i,12,4,12,4,12,4");
    Send(plugin, "s,10,3,2,8,5");
    Send(plugin, "f");
    for (int tick = 0; tick < 5; ++tick) plugin.timer();
    std::vector<unsigned char> screen(640 * 480 * 3);
    const DrawRect rect{0, 0, 640, 480};
    plugin.draw(screen.data(), &rect);
    EXPECT_GT(Host().seedRequests, 0) << "the load notification asks the host for its seed";
    return Host().renders;
}

// A frame of a freshly loaded agedfilm with every effect on, given the host's seed.
std::vector<unsigned char> FilmFrameWithSeed(uint32_t seed) {
    fakehost::ResetHost();
    Host().seed = seed;
    Host().screenWidth = 96;
    Host().screenHeight = 64;
    PluginLibrary plugin;
    EXPECT_TRUE(plugin.Load("agedfilm"));
    plugin.initialize("0");
    EXPECT_EQ(Host().seedRequests, 1) << "Initialize asks the host for its seed";
    Send(plugin, "s,2,8,6,150,300,10");
    std::vector<unsigned char> frame(96 * 64 * 3, 128);
    const DrawRect rect{0, 0, 96, 64};
    for (int tick = 0; tick < 3; ++tick) {
        plugin.timer();
        plugin.draw(frame.data(), &rect);
    }
    return frame;
}

TEST(SeedService, FallpetalRepeatsItsFieldForTheSameSeed) {
    const auto first = PetalFieldWithSeed(1234);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(PetalFieldWithSeed(1234), first);
    EXPECT_NE(PetalFieldWithSeed(1235), first);
}

TEST(SeedService, AgedfilmRepeatsItsFrameForTheSameSeed) {
    const auto first = FilmFrameWithSeed(99);
    EXPECT_EQ(FilmFrameWithSeed(99), first);
    EXPECT_NE(FilmFrameWithSeed(100), first);
}

TEST(SeedService, AgedfilmReplacesASeedThatWouldStallItsGenerator) {
    // From 0 the generator never moves, so the film takes its fallback seed instead.
    EXPECT_EQ(FilmFrameWithSeed(0), FilmFrameWithSeed(0x2545F491u));
}

}  // namespace
