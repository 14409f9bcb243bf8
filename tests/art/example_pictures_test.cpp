// The pictures fxart draws for the example scenes: sprite sheets keep their transparency;
// pictures for fallpetal to convert are opaque on their key colour, which must be the
// bottom-left pixel (magenta for a colour key, black for light); each petal sheet holds the
// 12 square cells its scenes name.
#include <gtest/gtest.h>

#include <string>

#include "image_io.h"

namespace {

enum class Kind { Transparent, OnKey };

struct ExamplePicture {
    std::string file;
    Kind kind;
    uint32_t key;  // 0xRRGGBB, for pictures on a key
};

uint32_t Rgb(const fxhost::RgbaImage& image, int32_t x, int32_t y) {
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

class ExamplePictures : public ::testing::TestWithParam<ExamplePicture> {};

TEST_P(ExamplePictures, SuitTheWayTheirScenesUseThem) {
    const ExamplePicture& expected = GetParam();
    fxhost::RgbaImage image;
    std::string error;
    ASSERT_TRUE(fxhost::DecodeImageFile(FX_EXAMPLES_DIR "/" + expected.file, image, error))
        << error;
    EXPECT_EQ(image.width, 12 * image.height) << "12 square cells";
    int opaque = 0, clear = 0, notKey = 0;
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t alpha = image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3];
            opaque += alpha == 255;
            clear += alpha == 0;
            notKey += Rgb(image, x, y) != expected.key;
        }
    }
    if (expected.kind == Kind::Transparent) {
        EXPECT_GT(clear, 0);
        EXPECT_GT(opaque, 0);
    } else {
        EXPECT_EQ(Rgb(image, 0, image.height - 1), expected.key) << "bottom-left pixel";
        EXPECT_EQ(opaque, image.width * image.height) << "no transparency";
        EXPECT_GT(notKey, 0) << "a petal on the key";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Petals, ExamplePictures,
    ::testing::Values(ExamplePicture{"petal-large.png", Kind::Transparent, 0},
                      ExamplePicture{"petal-small.png", Kind::Transparent, 0},
                      ExamplePicture{"petal-large-keyed.png", Kind::OnKey, 0xff00ff},
                      ExamplePicture{"petal-medium-keyed.png", Kind::OnKey, 0xff00ff},
                      ExamplePicture{"petal-small-keyed.png", Kind::OnKey, 0xff00ff},
                      ExamplePicture{"petal-large-light.png", Kind::OnKey, 0x000000},
                      ExamplePicture{"petal-medium-light.png", Kind::OnKey, 0x000000},
                      ExamplePicture{"petal-small-light.png", Kind::OnKey, 0x000000}),
    [](const ::testing::TestParamInfo<ExamplePicture>& param) {
        std::string name = param.param.file.substr(0, param.param.file.find('.'));
        for (char& c : name) c = c == '-' ? '_' : c;
        return name;
    });

}  // namespace
