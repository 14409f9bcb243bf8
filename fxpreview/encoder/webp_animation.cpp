#include "webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <stdexcept>
#include <utility>

#include "frame_delta.h"
#include "picture_scaling.h"
#include "worker_pool.h"

namespace fxhost {

namespace {

constexpr int kLossyMethod = 3;              // libwebp's effort 0..6: 3 balances speed and size
constexpr int kLosslessPreset = 1;           // WebPConfigLosslessPreset 0..9: fast, still compact
constexpr int32_t kLossyBlockSide = 8;       // lossy frames leave out unchanged 8 x 8 blocks
constexpr int kMaxDuration = (1 << 24) - 1;  // milliseconds a WebP frame can last
// Memory for the frames being encoded at once, and what each thread holds per pixel: the
// frame it encodes (its BGR copy, two RGBA conversions, the changes, the encoder's buffers,
// about 21 bytes as measured at 1920 x 1080) and the BGR copy of a frame waiting for it.
constexpr int64_t kEncodingMemory = int64_t{1} << 30;
constexpr int64_t kBytesPerThreadPerPixel = 24;

WebPConfig MakeConfig(const AnimationSettings& settings) {
    WebPConfig config;
    WebPConfigInit(&config);
    if (settings.lossless) {
        WebPConfigLosslessPreset(&config, settings.draft ? 0 : kLosslessPreset);
    } else {
        config.quality = static_cast<float>(std::clamp(settings.quality, 0, 100));
        config.method = settings.draft ? 0 : kLossyMethod;
    }
    return config;
}

// One frame as a still WebP file; empty when the encoder fails.
std::vector<uint8_t> EncodeStill(const RgbaImage& image, const WebPConfig& config) {
    std::vector<uint8_t> bytes;
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return bytes;
    picture.use_argb = 1;
    picture.width = image.width;
    picture.height = image.height;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    if (WebPPictureImportRGBA(&picture, image.pixels.data(), image.width * 4) &&
        WebPEncode(&config, &picture)) {
        bytes.assign(writer.mem, writer.mem + writer.size);
    }
    WebPMemoryWriterClear(&writer);
    WebPPictureFree(&picture);
    return bytes;
}

RgbaImage PictureOf(const Frame& frame, bool draft) {
    return draft ? HalfSize(ToRgba(frame)) : ToRgba(frame);
}

// The first frame is encoded whole; every later one as its changes over the one before.
EncodedFrame EncodeFrame(const Frame* before, const Frame& after, bool draft,
                         const WebPConfig& config) {
    EncodedFrame encoded;
    const RgbaImage picture = PictureOf(after, draft);
    if (!before) {
        encoded.area = PixelRect{0, 0, picture.width, picture.height};
        encoded.still = EncodeStill(picture, config);
    } else {
        const RgbaImage previous = PictureOf(*before, draft);
        encoded.area = ChangedArea(previous, picture);
        encoded.unchanged = encoded.area.empty();
        if (encoded.unchanged) return encoded;
        encoded.area = AlignedToEven(encoded.area);
        encoded.blend = true;
        const int32_t blockSide = config.lossless ? 1 : kLossyBlockSide;
        encoded.still =
            EncodeStill(ChangesWithin(previous, picture, encoded.area, blockSide), config);
    }
    if (encoded.still.empty()) throw std::runtime_error("the WebP encoder failed");
    return encoded;
}

bool PushFrame(WebPMux* mux, const EncodedFrame& frame, int duration) {
    WebPMuxFrameInfo info{};
    info.bitstream = WebPData{frame.still.data(), frame.still.size()};
    info.x_offset = frame.area.x;
    info.y_offset = frame.area.y;
    info.id = WEBP_CHUNK_ANMF;
    info.dispose_method = WEBP_MUX_DISPOSE_NONE;
    info.blend_method = frame.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
    // Showing a frame again changes nothing, so a long frame is split into shorter ones.
    for (; duration > 0; duration -= kMaxDuration) {
        info.duration = std::min(duration, kMaxDuration);
        if (WebPMuxPushFrame(mux, &info, 0) != WEBP_MUX_OK) return false;
    }
    return true;
}

}  // namespace

bool WebpAnimation::Available() {
    return true;
}

struct WebpAnimation::Encoder {
    Encoder(const AnimationSettings& animation, int32_t threads)
        : settings(animation), config(MakeConfig(animation)), pool(threads, size_t(threads)) {}

    AnimationSettings settings;
    WebPConfig config;
    std::shared_ptr<const Frame> last;
    std::deque<EncodedFrame> frames;  // grows at the back only, so workers' references hold
    std::atomic<bool> failed{false};
    WorkerPool pool;  // last: stopped before the frames it writes go
};

WebpAnimation::WebpAnimation(int32_t width, int32_t height, int32_t framesPerSecond,
                             const AnimationSettings& settings)
    : encoder_(
          std::make_unique<Encoder>(settings, EncodingThreads(settings.threads, width, height))),
      width_(width),
      height_(height),
      rate_(framesPerSecond) {}

WebpAnimation::~WebpAnimation() = default;

int WebpAnimation::TimestampOf(int32_t frame) const {
    return static_cast<int>(int64_t{frame} * 1000 / rate_);
}

// Each changed frame lasts until the next changed one. A picture that never changes is shown
// as two halves, so that the file stays an animation of the scene's length rather than
// turning into a still picture.
std::vector<WebpAnimation::StoredFrame> WebpAnimation::StoredFrames() const {
    std::vector<StoredFrame> stored;
    for (int32_t i = 0; i < frames_;) {
        int32_t next = i + 1;
        while (next < frames_ && encoder_->frames[size_t(next)].unchanged) ++next;
        stored.push_back({&encoder_->frames[size_t(i)], TimestampOf(next) - TimestampOf(i)});
        i = next;
    }
    if (stored.size() == 1) {
        const int whole = stored.front().duration;
        stored.front().duration = whole / 2;
        stored.push_back({stored.front().frame, whole - whole / 2});
    }
    return stored;
}

bool WebpAnimation::Add(const Frame& frame) {
    if (frame.width != width_ || frame.height != height_ || encoder_->failed) return false;
    auto after = std::make_shared<const Frame>(frame);
    std::shared_ptr<const Frame> before = std::exchange(encoder_->last, after);
    EncodedFrame& out = encoder_->frames.emplace_back();
    Encoder& encoder = *encoder_;
    encoder.pool.Submit([&encoder, &out, before, after] {
        try {
            out = EncodeFrame(before.get(), *after, encoder.settings.draft, encoder.config);
        } catch (...) {
            encoder.failed = true;
            throw;
        }
    });
    ++frames_;
    return true;
}

std::vector<uint8_t> WebpAnimation::Finish() {
    std::vector<uint8_t> bytes;
    try {
        encoder_->pool.Wait();
    } catch (...) {
        return bytes;  // the encoder failed on a frame or ran out of memory
    }
    if (frames_ == 0 || encoder_->failed) return bytes;
    WebPMux* mux = WebPMuxNew();
    const PixelRect canvas = encoder_->frames.front().area;
    bool ok = mux && WebPMuxSetCanvasSize(mux, canvas.width, canvas.height) == WEBP_MUX_OK;
    const WebPMuxAnimParams loopForEver{0xFF000000u, 0};
    ok = ok && WebPMuxSetAnimationParams(mux, &loopForEver) == WEBP_MUX_OK;
    const std::vector<StoredFrame> stored = StoredFrames();
    for (const StoredFrame& frame : stored) ok = ok && PushFrame(mux, *frame.frame, frame.duration);
    WebPData data;
    WebPDataInit(&data);
    if (ok && WebPMuxAssemble(mux, &data) == WEBP_MUX_OK) {
        bytes.assign(data.bytes, data.bytes + data.size);
    }
    WebPDataClear(&data);
    WebPMuxDelete(mux);
    return bytes;
}

uint64_t WebpAnimation::MemoryInFlight(int32_t width, int32_t height,
                                       const AnimationSettings& settings) {
    const uint64_t perThread = uint64_t(width) * uint64_t(height) * kBytesPerThreadPerPixel;
    return perThread * uint64_t(EncodingThreads(settings.threads, width, height));
}

int32_t EncodingThreads(int32_t requested, int32_t width, int32_t height) {
    return ThreadsWithin(requested, int64_t{width} * height * kBytesPerThreadPerPixel,
                         kEncodingMemory);
}

}  // namespace fxhost
