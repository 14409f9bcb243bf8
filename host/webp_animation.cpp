/*
 * Builds an animated WebP in memory from equally sized frames. The constructor sets up the encoder
 * and its configuration, each Add converts a frame and gives it the next timestamp, and Finish
 * closes the last frame and assembles the bytes. The count of accepted frames drives all timing.
 */
#include "webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

namespace fxhost {

namespace {

// Lossy frames keep film grain from bloating the file; quality 80 keeps petals crisp.
constexpr float kQuality = 80.0f;
constexpr int kMethod = 3;

}  // namespace

bool WebpAnimation::Available() {
    return true;
}

struct WebpAnimation::Encoder {
    WebPAnimEncoder* encoder = nullptr;
    WebPConfig config;
};

WebpAnimation::WebpAnimation(int32_t width, int32_t height, int32_t framesPerSecond)
    : encoder_(std::make_unique<Encoder>()),
      width_(width),
      height_(height),
      rate_(framesPerSecond) {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    options.anim_params.loop_count = 0;  // loop for ever
    encoder_->encoder = WebPAnimEncoderNew(width, height, &options);
    WebPConfigInit(&encoder_->config);
    encoder_->config.quality = kQuality;
    encoder_->config.method = kMethod;
}

WebpAnimation::~WebpAnimation() {
    if (encoder_->encoder) WebPAnimEncoderDelete(encoder_->encoder);
}

int WebpAnimation::TimestampOf(int32_t frame) const {
    // Computed from the frame number, so rounding does not build up: at 30 frames a second the
    // times are 0, 33, 66 and 100 ms. The 64-bit product avoids overflow.
    return static_cast<int>(int64_t{frame} * 1000 / rate_);
}

bool WebpAnimation::Add(const Frame& frame) {
    if (!encoder_->encoder || frame.width != width_ || frame.height != height_) return false;
    const RgbaImage image = ToRgba(frame);
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return false;
    // The animation encoder works on ARGB pixels, and the import needs this flag and the size set
    // beforehand.
    picture.use_argb = 1;
    picture.width = width_;
    picture.height = height_;
    bool ok =
        WebPPictureImportRGBA(&picture, image.pixels.data(), width_ * 4) &&
        WebPAnimEncoderAdd(encoder_->encoder, &picture, TimestampOf(frames_), &encoder_->config);
    WebPPictureFree(&picture);
    // A refused frame takes no time slot.
    if (ok) ++frames_;
    return ok;
}

std::vector<uint8_t> WebpAnimation::Finish() {
    std::vector<uint8_t> bytes;
    if (!encoder_->encoder || frames_ == 0) return bytes;
    WebPData data;
    WebPDataInit(&data);
    // The null frame marks where the last one ends: after 30 frames at 30 a second, 1000 ms.
    if (WebPAnimEncoderAdd(encoder_->encoder, nullptr, TimestampOf(frames_), nullptr) &&
        WebPAnimEncoderAssemble(encoder_->encoder, &data)) {
        bytes.assign(data.bytes, data.bytes + data.size);
    }
    WebPDataClear(&data);
    return bytes;
}

}  // namespace fxhost
