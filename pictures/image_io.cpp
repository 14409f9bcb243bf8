/*
 * Decodes picture files to RGBA and converts between that layout, the DIB and Frame layouts, and
 * PNG. DecodeImageFile reads the whole file, then DecodeImageBytes picks the WebP decoder or
 * stb_image by the content, not by the file's name. The conversions to and from BGR swap red with
 * blue and flip the rows, since RGBA is top row first and the other two bottom row first. DIB rows
 * are padded and Frame rows aren't, so their row offsets differ unless 3 x width is a multiple of
 * 4.
 */
#include "image_io.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <new>

#include "regular_file.h"
#include "webp_picture.h"

namespace fxhost {

namespace {

// Pictures whose DIB would not fit the plug-ins' 32-bit sizes are refused.
constexpr int64_t kMaxDibBytes = int64_t{1} << 30;
// stb_image takes the file's size as an int.
constexpr uint64_t kMaxPictureFileBytes = INT32_MAX;

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Whether a picture of this size fits what a DIB may hold; otherwise error says so.
bool FitsADib(int32_t width, int32_t height, std::string& error) {
    // Computed in 64 bits: 16384 x 16384 pixels need rows of 49152 bytes, 805306368 in all, under
    // the limit of 1073741824.
    if (DibStride(width) * height <= kMaxDibBytes) return true;
    error = "picture too large";
    return false;
}

bool DecodeWebpPicture(const std::vector<uint8_t>& bytes, RgbaImage& image, std::string& error) {
    if (!DecodeWebp(bytes, image, error)) return false;
    // The size is checked after decoding here, so a picture that is too large is dropped again to
    // leave the image empty.
    if (FitsADib(image.width, image.height, error)) return true;
    image = RgbaImage{};
    return false;
}

bool DecodeImageBytes(const std::vector<uint8_t>& bytes, RgbaImage& image, std::string& error) {
    if (IsWebpFile(bytes)) return DecodeWebpPicture(bytes, image, error);
    int width = 0, height = 0, channels = 0;
    // Reads the header alone, so an oversized picture is refused before its pixels take memory. A
    // header it can't read is left to the load below, which supplies the reason.
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                              &channels) &&
        (width > kMaxPictureSide || height > kMaxPictureSide)) {
        error = "picture is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels, more than " + std::to_string(kMaxPictureSide) + " on a side";
        return false;
    }
    // The 4 makes stb_image answer RGBA whatever the file holds. The block belongs to stb_image's
    // allocator and has to go back through stbi_image_free on each path below.
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                             &height, &channels, 4);
    if (!decoded) {
        const std::string reason = stbi_failure_reason();
        error = reason == "outofmem" ? "out of memory decoding the picture"
                                     : "cannot decode: " + reason;
        return false;
    }
    if (!FitsADib(width, height, error)) {
        stbi_image_free(decoded);
        return false;
    }
    // assign may throw when memory runs out; the block is freed before the exception goes on to
    // DecodeImageFile, which turns it into an error.
    try {
        image.pixels.assign(decoded, decoded + static_cast<size_t>(width) * height * 4);
    } catch (...) {
        stbi_image_free(decoded);
        throw;
    }
    stbi_image_free(decoded);
    image.width = width;
    image.height = height;
    return true;
}

}  // namespace

bool DecodeImageFile(const std::string& path, RgbaImage& image, std::string& error) {
    image = RgbaImage{};
    std::vector<uint8_t> bytes;
    if (!ReadRegularFile(path, kMaxPictureFileBytes, bytes, error)) return false;
    if (bytes.empty()) {
        error = "empty file";
        return false;
    }
    try {
        return DecodeImageBytes(bytes, image, error);
    } catch (const std::bad_alloc&) {
        image = RgbaImage{};
        error = "out of memory decoding the picture";
        return false;
    }
}

int64_t DibStride(int32_t width) {
    // Integer division rounds down, so adding 3 first rounds up: width 5 gives (15 + 3) / 4 * 4 =
    // 16, and width 4 stays at 12.
    return (int64_t{3} * width + 3) / 4 * 4;
}

std::vector<uint8_t> ToDibPixels(const RgbaImage& image) {
    const size_t stride = static_cast<size_t>(DibStride(image.width));
    std::vector<uint8_t> dib(stride * static_cast<size_t>(image.height), 0);
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* source = &image.pixels[static_cast<size_t>(y) * image.width * 4];
        uint8_t* row = &dib[static_cast<size_t>(image.height - 1 - y) * stride];
        for (int32_t x = 0; x < image.width; ++x, source += 4, row += 3) {
            row[0] = source[2];
            row[1] = source[1];
            row[2] = source[0];
        }
    }
    return dib;
}

Frame ToFrame(const RgbaImage& image, int32_t width, int32_t height) {
    // A picture of the frame's size is read as it is, without a scaled copy.
    std::vector<uint8_t> scaled;
    if (image.width != width || image.height != height) {
        scaled.resize(static_cast<size_t>(width) * height * 4);
        stbir_resize_uint8(image.pixels.data(), image.width, image.height, 0, scaled.data(), width,
                           height, 0, 4);
    }
    // An empty scaled means the sizes matched and the picture's own pixels are used.
    const uint8_t* pixels = scaled.empty() ? image.pixels.data() : scaled.data();
    Frame frame{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* source = &pixels[static_cast<size_t>(y) * width * 4];
        uint8_t* row = &frame.bgr[static_cast<size_t>(height - 1 - y) * width * 3];
        for (int32_t x = 0; x < width; ++x, source += 4, row += 3) {
            row[0] = source[2];
            row[1] = source[1];
            row[2] = source[0];
        }
    }
    return frame;
}

Frame FlatFrame(int32_t width, int32_t height, uint32_t rgb) {
    Frame frame{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 3)};
    for (size_t i = 0; i < frame.bgr.size(); i += 3) {
        // Blue comes first in memory: 0x102030 is stored as 0x30, 0x20, 0x10.
        frame.bgr[i] = static_cast<uint8_t>(rgb);
        frame.bgr[i + 1] = static_cast<uint8_t>(rgb >> 8);
        frame.bgr[i + 2] = static_cast<uint8_t>(rgb >> 16);
    }
    return frame;
}

void ToRgbaPixels(const Frame& frame, std::vector<uint8_t>& pixels) {
    pixels.resize(static_cast<size_t>(frame.width) * frame.height * 4);
    for (int32_t y = 0; y < frame.height; ++y) {
        // The output's first row is the frame's last: with height 480, y 0 reads row 479.
        const uint8_t* row =
            &frame.bgr[static_cast<size_t>(frame.height - 1 - y) * frame.width * 3];
        uint8_t* out = &pixels[static_cast<size_t>(y) * frame.width * 4];
        for (int32_t x = 0; x < frame.width; ++x, row += 3, out += 4) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
            out[3] = 255;
        }
    }
}

RgbaImage ToRgba(const Frame& frame) {
    RgbaImage image{frame.width, frame.height, {}};
    ToRgbaPixels(frame, image.pixels);
    return image;
}

std::vector<uint8_t> EncodePng(const RgbaImage& image) {
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(AppendBytes, &png, image.width, image.height, 4,
                                image.pixels.data(), image.width * 4)) {
        // A failed write may have left some bytes; dropping them keeps the empty vector as the
        // sign of failure.
        png.clear();
    }
    return png;
}

}  // namespace fxhost
