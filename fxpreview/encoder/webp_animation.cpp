#include "webp_animation.h"

#include <webp/encode.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <stdexcept>
#include <utility>

#include "frame_delta.h"
#include "picture_scaling.h"
#include "webp_container.h"
#include "worker_pool.h"

namespace fxhost {

namespace {

constexpr int kLossyMethod = 3;  // libwebp's effort 0..6: 3 balances speed and size
// Unsmoothed frames are much larger, and effort 3 would take 1.3 times as long as the
// smoothed ones: effort 2 keeps the benchmark scene's time (bench/grain-keep.sh, docs).
constexpr int kGrainMethod = 2;
constexpr int kLosslessPreset = 1;           // WebPConfigLosslessPreset 0..9: fast, still compact
constexpr int32_t kLossyBlockSide = 8;       // lossy frames leave out unchanged 8 x 8 blocks
constexpr int kMaxDuration = (1 << 24) - 1;  // milliseconds a WebP frame can last
// Memory for the frames being encoded at once, and what each thread holds per pixel: the
// frame it encodes (its BGR copy, two RGBA conversions, the changes, the encoder's buffers,
// about 21 bytes as measured at 1920 x 1080) and the BGR copy of a frame waiting for it.
constexpr int64_t kEncodingMemory = int64_t{1} << 30;
constexpr int64_t kBytesPerThreadPerPixel = 24;
// What each thread holds at most per pixel, by mode, as measured at 1920 x 1080 (peak memory
// over 1 to 16 threads): the frame it encodes and the one queued for it, their conversions
// and the encoder's buffers. Lossless keeps more, a draft (half size) less.
constexpr uint64_t kLossyBytesPerThread = 28;
constexpr uint64_t kLosslessBytesPerThread = 40;
constexpr uint64_t kDraftBytesPerThread = 13;

WebPConfig MakeConfig(const AnimationSettings& settings) {
    WebPConfig config;
    WebPConfigInit(&config);
    if (settings.lossless) {
        WebPConfigLosslessPreset(&config, settings.draft ? 0 : kLosslessPreset);
        config.near_lossless = std::clamp(settings.nearLossless, 0, 100);
    } else {
        config.quality = static_cast<float>(std::clamp(settings.quality, 0, 100));
        config.method = settings.draft ? 0 : settings.keepGrain ? kGrainMethod : kLossyMethod;
        if (settings.keepGrain) {
            config.sns_strength = 0;
            config.filter_strength = 0;
        }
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

}  // namespace

bool WebpAnimation::Available() {
    return true;
}

// A frame queued for encoding; done once a thread has encoded it (or failed to).
struct WebpAnimation::Slot {
    EncodedFrame frame;
    std::atomic<bool> done{false};
};

struct WebpAnimation::Encoder {
    Encoder(const AnimationSettings& animation, int32_t threads)
        : settings(animation), config(MakeConfig(animation)), pool(threads, size_t(threads)) {}

    AnimationSettings settings;
    WebPConfig config;
    std::shared_ptr<const Frame> last;
    // The frames not yet written, in order. Only done ones leave, from the front; a deque
    // keeps the references the workers hold to the others.
    std::deque<Slot> slots;
    std::atomic<bool> failed{false};
    WorkerPool pool;  // last: stopped before the frames it writes go
};

WebpAnimation::WebpAnimation(int32_t width, int32_t height, int32_t framesPerSecond,
                             const AnimationSettings& settings)
    : WebpAnimation(width, height, framesPerSecond, settings, std::make_unique<MemorySink>()) {}

WebpAnimation::WebpAnimation(int32_t width, int32_t height, int32_t framesPerSecond,
                             const AnimationSettings& settings, PartFile& stream)
    : WebpAnimation(width, height, framesPerSecond, settings, std::make_unique<FileSink>(stream)) {}

WebpAnimation::WebpAnimation(int32_t width, int32_t height, int32_t framesPerSecond,
                             const AnimationSettings& settings, std::unique_ptr<AnimationSink> sink)
    : encoder_(
          std::make_unique<Encoder>(settings, EncodingThreads(settings.threads, width, height))),
      sink_(std::move(sink)),
      width_(width),
      height_(height),
      rate_(framesPerSecond) {}

WebpAnimation::~WebpAnimation() = default;

int WebpAnimation::TimestampOf(int32_t frame) const {
    return static_cast<int>(int64_t{frame} * 1000 / rate_);
}

// Writes the held frame for durationMs. A frame longer than a WebP frame can last is shown
// again: that changes nothing.
bool WebpAnimation::WriteHeld(int durationMs) {
    if (!container_) {
        container_ = std::make_unique<WebpContainer>(*sink_, held_.area.width, held_.area.height);
    }
    bool ok = true;
    for (int duration = durationMs; ok && duration > 0; duration -= kMaxDuration) {
        ok = container_->AddFrame(held_.still, held_.area, std::min(duration, kMaxDuration),
                                  held_.blend);
    }
    ++written_;
    return ok;
}

// Takes the encoded frames from the front as far as they are done. Each changed frame lasts
// until the next changed one, so a frame is written once the next changed frame is known.
void WebpAnimation::Drain() {
    std::deque<Slot>& slots = encoder_->slots;
    while (!slots.empty() && slots.front().done) {
        EncodedFrame frame = std::move(slots.front().frame);
        slots.pop_front();
        const int32_t index = taken_++;
        ++sizes_.frames;
        (index == 0 ? sizes_.firstBytes : sizes_.laterBytes) += frame.still.size();
        if (encoder_->failed || frame.unchanged) continue;
        if (hasHeld_ && !WriteHeld(TimestampOf(index) - TimestampOf(heldIndex_))) {
            encoder_->failed = true;
        }
        held_ = std::move(frame);
        heldIndex_ = index;
        hasHeld_ = true;
    }
}

bool WebpAnimation::Add(const Frame& frame) {
    if (frame.width != width_ || frame.height != height_ || encoder_->failed) return false;
    Drain();
    auto after = std::make_shared<const Frame>(frame);
    std::shared_ptr<const Frame> before = std::exchange(encoder_->last, after);
    Slot& slot = encoder_->slots.emplace_back();
    Encoder& encoder = *encoder_;
    encoder.pool.Submit([&encoder, &slot, before, after] {
        try {
            slot.frame = EncodeFrame(before.get(), *after, encoder.settings.draft, encoder.config);
        } catch (...) {
            encoder.failed = true;
            slot.done = true;
            throw;
        }
        slot.done = true;
    });
    ++frames_;
    return true;
}

bool WebpAnimation::Settle() {
    try {
        encoder_->pool.Wait();
    } catch (...) {
        return false;  // the encoder failed on a frame or ran out of memory
    }
    Drain();
    return !encoder_->failed;
}

// The last changed frame lasts to the end. A picture that never changes is shown as two
// halves, so that the file stays an animation of the scene's length rather than a still.
bool WebpAnimation::Complete() {
    try {
        encoder_->pool.Wait();
    } catch (...) {
        return false;  // the encoder failed on a frame or ran out of memory
    }
    Drain();
    if (frames_ == 0 || encoder_->failed || !hasHeld_) return false;
    const int rest = TimestampOf(frames_) - TimestampOf(heldIndex_);
    const bool ok =
        written_ == 0 ? WriteHeld(rest / 2) && WriteHeld(rest - rest / 2) : WriteHeld(rest);
    return container_->Close() && ok;
}

std::vector<uint8_t> WebpAnimation::Finish() {
    auto* memory = dynamic_cast<MemorySink*>(sink_.get());
    if (!memory || !Complete()) return {};
    return std::move(memory->bytes);
}

bool WebpAnimation::FinishFile() {
    if (dynamic_cast<MemorySink*>(sink_.get())) return false;
    return Complete();
}

uint64_t WebpAnimation::MemoryInFlight(int32_t width, int32_t height,
                                       const AnimationSettings& settings) {
    const uint64_t bytesPerPixel = settings.draft      ? kDraftBytesPerThread
                                   : settings.lossless ? kLosslessBytesPerThread
                                                       : kLossyBytesPerThread;
    const uint64_t perThread = uint64_t(width) * uint64_t(height) * bytesPerPixel;
    return perThread * uint64_t(EncodingThreads(settings.threads, width, height));
}

int32_t EncodingThreads(int32_t requested, int32_t width, int32_t height) {
    return ThreadsWithin(requested, int64_t{width} * height * kBytesPerThreadPerPixel,
                         kEncodingMemory);
}

}  // namespace fxhost
