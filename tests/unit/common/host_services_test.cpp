/*
 * Checks how host functions are looked up by name, stored in a HostServices table and called
 * through wrappers that tolerate empty entries, then checks the page allocator and the settings
 * report. The fake host records the calls it receives, which lets a test prove that a service was
 * called or left alone.
 */
#include "host_services.h"

#include <gtest/gtest.h>

#include "fake_host.h"
#include "platform.h"

namespace {

using fakehost::Host;

// The fake host is shared by the tests, so its recorded calls and screen size are reset before
// each one.
class Binding : public testing::Test {
protected:
    void SetUp() override { fakehost::ResetHost(); }
};

TEST_F(Binding, PetalBindingAsksTheSizeOnceAndKeepsTheFourServices) {
    Host().screenWidth = 800;
    Host().screenHeight = 600;
    HostServices services{};
    int32_t width = 0, height = 0;
    BindPetalServices(services, width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    // Binding calls the size service alone; the others are looked up but not run.
    EXPECT_EQ(Host().calls, std::vector<std::string>{"OvraGetWindowSize"});
    EXPECT_NE(services.allocDib, nullptr);
    EXPECT_NE(services.freeDib, nullptr);
    EXPECT_NE(services.getSpriteData, nullptr);
    ASSERT_NE(services.renderSprite, nullptr);
    // The negative coordinate shows that the sign survives the call and that the arguments keep
    // their order.
    CallRenderSprite(services, 3, 1, -5, 7, 255);
    EXPECT_EQ(Host().renders, (std::vector<fakehost::RenderCall>{{3, 1, -5, 7, 255}}));
}

TEST_F(Binding, FilmBindingKeepsOnlyTheSpriteServices) {
    // Starting from null entries, a service the film does not bind stays null.
    HostServices services{};
    int32_t width = 0, height = 0;
    BindFilmServices(services, width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(Host().calls, std::vector<std::string>{"OvraGetWindowSize"});
    EXPECT_EQ(services.allocDib, nullptr);
    EXPECT_EQ(services.freeDib, nullptr);
    EXPECT_NE(services.getSpriteData, nullptr);
    EXPECT_NE(services.renderSprite, nullptr);
}

TEST_F(Binding, LookUpIsByExactCaseSensitiveName) {
    void* module = platform::HostModule();
    EXPECT_NE(platform::FindHostService(module, "RenderSprite"), nullptr);
    EXPECT_EQ(platform::FindHostService(module, "renderSprite"), nullptr);
    // A longer name that begins with a real one must not match.
    EXPECT_EQ(platform::FindHostService(module, "RenderSpriteX"), nullptr);
}

TEST_F(Binding, MissingServicesAreNeverCalled) {
    const HostServices none{};
    DibInfo info{5, 6, 0, nullptr};
    CallAllocDib(none, info, "petal.png");
    CallFreeDib(none, info);
    // The wrapper leaves these outputs alone when the service is missing, so a caller must set
    // usable values beforehand.
    int32_t w = 1, h = 2, cells = 3;
    CallGetSpriteData(none, 4, w, h, cells);
    CallRenderSprite(none, 1, 2, 3, 4, 5);
    EXPECT_EQ(info.width, 5);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(cells, 3);
    EXPECT_TRUE(Host().calls.empty());
}

TEST(Pages, AllocateWriteAndRelease) {
    EXPECT_EQ(platform::AllocatePages(0), nullptr);
    const size_t bytes = 3 * 4 * 1000;
    auto* block = static_cast<unsigned char*>(platform::AllocatePages(bytes));
    ASSERT_NE(block, nullptr);
    block[0] = 1;
    // Writing the last byte shows that the whole block is usable, not just its first page.
    block[bytes - 1] = 2;
    EXPECT_NE(platform::ReleasePages(block, bytes), 0);
    EXPECT_EQ(platform::ReleasePages(nullptr, bytes), 0);
}

TEST(SettingsReport, LongestReportFitsIn62Bytes) {
    // The longest value has 11 characters: 2 for the prefix, 5 * 11 for the values, 4 commas and
    // the NUL make 62.
    char out[62];
    const int32_t low = INT32_MIN;
    platform::FormatSettingsReport(out, low, low, low, low, low);
    EXPECT_STREQ(out, "s|-2147483648,-2147483648,-2147483648,-2147483648,-2147483648");
    EXPECT_EQ(std::string(out).size(), 61u);
    platform::FormatSettingsReport(out, 10, 3, 2, 8, 5);
    EXPECT_STREQ(out, "s|10,3,2,8,5");
}

}  // namespace
