// Pictures in and out: decoding image files and converting between the host's layouts.
// Decoding and encoding go through stb_image and stb_image_write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fxhost {

// A decoded picture: 4 bytes per pixel in the order red, green, blue, alpha, top row first.
// Pictures without transparency have alpha 255 everywhere.
struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// The game screen as Draw receives it: 3 bytes per pixel blue, green, red; rows exactly
// 3 x width bytes without gaps; bottom row first.
struct Frame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bgr;
};

// Pictures larger than this on either side are refused before they are decoded.
inline constexpr int32_t kMaxPictureSide = 16384;

// Reads and decodes a picture file in any format stb_image reads (PNG, BMP, JPEG, TGA, GIF's
// first frame, PSD, PNM, HDR, PIC). On failure the image is left empty and error names the
// reason (the system's, or the decoder's): a directory, a file over 2 GiB and a picture over
// kMaxPictureSide on a side are refused.
bool DecodeImageFile(const std::string& path, RgbaImage& image, std::string& error);

// Bytes per row of a 24-bit DIB: 3 x width rounded up to a multiple of 4.
int64_t DibStride(int32_t width);

// The picture in the DIB layout AllocDIB hands out: blue, green, red, rows padded to 4
// bytes, bottom row first; alpha is dropped.
std::vector<uint8_t> ToDibPixels(const RgbaImage& image);

// The picture scaled to the given size (a filtered resize), then laid out as a Frame; alpha
// is dropped.
Frame ToFrame(const RgbaImage& image, int32_t width, int32_t height);

// A frame of the given size in one colour, given as 0xRRGGBB.
Frame FlatFrame(int32_t width, int32_t height, uint32_t rgb);

// The frame as a picture with alpha 255, top row first.
RgbaImage ToRgba(const Frame& frame);

// The same pixels into an existing block, resized to fit (kept where it already does).
void ToRgbaPixels(const Frame& frame, std::vector<uint8_t>& pixels);

// The picture encoded as PNG file contents; empty on failure.
std::vector<uint8_t> EncodePng(const RgbaImage& image);

}  // namespace fxhost
