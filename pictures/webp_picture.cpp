/*
 * Recognises WebP files by their header and decodes them into RGBA pixels through libwebp. The
 * header's features are read first, so that an oversized picture is refused before any pixels are
 * decoded; then a still picture goes to the simple decoder and an animation to the frame decoder.
 * Both paths copy the pixels into the image and then release what libwebp allocated.
 */
#include "webp_picture.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

namespace fxhost {

namespace {

// The first frame of an animated WebP, composed on its canvas as a player shows it.
bool DecodeFirstFrame(const std::vector<uint8_t>& bytes, RgbaImage& image, std::string& error) {
    const WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    uint8_t* pixels = nullptr;
    int timestamp = 0;
    WebPAnimInfo info{};
    // The order matters: a null decoder ends the chain before it is used, and info and pixels are
    // read only when all three steps succeeded.
    const bool ok = decoder && WebPAnimDecoderGetInfo(decoder, &info) &&
                    WebPAnimDecoderGetNext(decoder, &pixels, &timestamp);
    if (ok) {
        image.width = static_cast<int32_t>(info.canvas_width);
        image.height = static_cast<int32_t>(info.canvas_height);
        // The frame buffer belongs to the decoder, so it is copied before the decoder is deleted.
        image.pixels.assign(pixels, pixels + size_t{info.canvas_width} * info.canvas_height * 4);
    } else {
        error = "cannot decode: not a valid animated WebP";
    }
    WebPAnimDecoderDelete(decoder);
    return ok;
}

}  // namespace

bool IsWebpFile(const std::vector<uint8_t>& bytes) {
    // The length test comes first to keep both comparisons inside the buffer; bytes 4 to 7, the
    // size, are not compared.
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

bool DecodeWebp(const std::vector<uint8_t>& bytes, RgbaImage& image, std::string& error) {
    image = RgbaImage{};
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) {
        error = "cannot decode: not a valid WebP picture";
        return false;
    }
    if (features.width > kMaxPictureSide || features.height > kMaxPictureSide) {
        error = "picture is " + std::to_string(features.width) + " x " +
                std::to_string(features.height) + " pixels, more than " +
                std::to_string(kMaxPictureSide) + " on a side";
        return false;
    }
    // WebPDecodeRGBA does not decode animations, hence the separate path.
    if (features.has_animation) return DecodeFirstFrame(bytes, image, error);
    int width = 0, height = 0;
    uint8_t* decoded = WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height);
    if (!decoded) {
        error = "cannot decode: not a valid WebP picture";
        return false;
    }
    image.width = width;
    image.height = height;
    image.pixels.assign(decoded, decoded + size_t(width) * size_t(height) * 4);
    WebPFree(decoded);
    return true;
}

}  // namespace fxhost
