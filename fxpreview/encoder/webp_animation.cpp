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
// What each thread holds at most, by mode, as measured at 320 x 240, 1280 x 720, 1920 x 1080
// and 8192 x 8192 on 1, 2 and 15 threads (peak memory of runs of bench/encoding-choice.sh's
// scenes and the benchmark scene): per pixel the frame it encodes and the one queued for it,
// their conversions and the encoder's buffers, and a part that does not grow with the frame
// (the thread's stack and heap, the lossless encoder's tables). A single thread encodes on
// the painting thread, with no frame queued or handed over, and holds less. Lossless keeps
// more, a draft (half size) less. A run that chooses its encoding holds lossless's.
struct ThreadMemory {
    uint64_t fixed;
    uint64_t perPixel;
    uint64_t perPixelAlone;  // with a single thread
};
constexpr uint64_t kThreadBytes = uint64_t{3} << 18;  // 0.75 MiB
constexpr ThreadMemory kLossyThread{kThreadBytes / 2, 29, 21};
constexpr ThreadMemory kLosslessThread{kThreadBytes + (uint64_t{1} << 20), 44, 36};
constexpr ThreadMemory kDraftThread{kThreadBytes, 14, 10};
// The trial that chooses the encoding holds its frames (3 bytes a pixel each) within
// kTrialMemory and the stills of both encodings; it compares them (a reference, two decoded
// canvases and an exact picture, 16 bytes a pixel) only once the encoding threads are idle
// and have given back most of what they held, so 8 bytes a pixel more cover it (measured as
// above).
constexpr uint64_t kTrialMemory = uint64_t{256} << 20;
constexpr uint64_t kTrialBytesPerFramePixel = 3;
constexpr uint64_t kTrialBytesPerPixel = 8;

// The frames the trial encodes both ways: kTrialFrames, fewer on screens so large that they
// would hold more than kTrialMemory, at least 1.
int32_t TrialFrameCount(int32_t width, int32_t height) {
    const uint64_t frameBytes = uint64_t(width) * uint64_t(height) * 3;
    return static_cast<int32_t>(
        std::clamp<uint64_t>(kTrialMemory / std::max<uint64_t>(frameBytes, 1), 1, kTrialFrames));
}

// The settings of one of the two encodings the trial compares.
AnimationSettings Variant(AnimationSettings settings, bool lossless) {
    settings.lossless = lossless;
    settings.nearLossless = 100;
    settings.chooseEncoding = false;
    return settings;
}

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

    // Queues the encoding of after (over before) into slot.
    void Submit(Slot& slot, std::shared_ptr<const Frame> before, std::shared_ptr<const Frame> after,
                const WebPConfig& with) {
        pool.Submit([this, &slot, before, after, &with] {
            try {
                slot.frame = EncodeFrame(before.get(), *after, settings.draft, with);
            } catch (...) {
                failed = true;
                slot.done = true;
                throw;
            }
            slot.done = true;
        });
    }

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

// The first frames of a run that chooses its encoding, encoded both ways, and the exact
// frames they are measured against.
struct WebpAnimation::Trial {
    Trial(const AnimationSettings& settings, int32_t count)
        : lossyConfig(MakeConfig(Variant(settings, false))),
          losslessConfig(MakeConfig(Variant(settings, true))),
          frameCount(count) {}

    WebPConfig lossyConfig;
    WebPConfig losslessConfig;
    int32_t frameCount;
    std::shared_ptr<const Frame> reference;
    int32_t expectedFrames = 0;  // 0: as many as the trial's
    std::vector<std::shared_ptr<const Frame>> frames;
    std::deque<Slot> lossy;
    std::deque<Slot> lossless;
};

WebpAnimation::WebpAnimation(int32_t width, int32_t height, int32_t framesPerSecond,
                             const AnimationSettings& settings, std::unique_ptr<AnimationSink> sink)
    : encoder_(
          std::make_unique<Encoder>(settings, EncodingThreads(settings.threads, width, height))),
      sink_(std::move(sink)),
      width_(width),
      height_(height),
      rate_(framesPerSecond),
      threads_(EncodingThreads(settings.threads, width, height)) {
    if (settings.chooseEncoding) {
        trial_ = std::make_unique<Trial>(settings, TrialFrameCount(width, height));
    }
}

void WebpAnimation::SetReference(const Frame& background) {
    if (trial_) trial_->reference = std::make_shared<const Frame>(background);
}

void WebpAnimation::ExpectFrames(int32_t frames) {
    if (trial_) trial_->expectedFrames = frames;
}

bool WebpAnimation::lossless() const {
    return encoder_->settings.lossless;
}

bool WebpAnimation::chosen() const {
    return encoder_->settings.chooseEncoding;
}

const TrialOutcome* WebpAnimation::trial() const {
    return outcome_.get();
}

// A frame of the trial: encoded both ways, in order, as the animation would encode it.
void WebpAnimation::AddToTrial(const Frame& frame) {
    auto after = std::make_shared<const Frame>(frame);
    std::shared_ptr<const Frame> before = std::exchange(encoder_->last, after);
    trial_->frames.push_back(after);
    encoder_->Submit(trial_->lossy.emplace_back(), before, after, trial_->lossyConfig);
    encoder_->Submit(trial_->lossless.emplace_back(), before, after, trial_->losslessConfig);
}

// Measures the trial's frames both ways and keeps the chosen encoding: for the frames to
// come, and, as the animation's first frames, the trial's own encoding of them.
void WebpAnimation::Decide() {
    std::unique_ptr<Trial> trial = std::move(trial_);
    try {
        encoder_->pool.Wait();
        const bool draft = encoder_->settings.draft;
        const RgbaImage reference = trial->reference ? PictureOf(*trial->reference, draft)
                                                     : PictureOf(*trial->frames.front(), draft);
        PatternMeasure lossy(reference);
        PatternMeasure lossless(reference);
        for (size_t i = 0; i < trial->frames.size(); ++i) {
            const RgbaImage exact = PictureOf(*trial->frames[i], draft);
            lossy.Add(trial->lossy[i].frame, exact);
            lossless.Add(trial->lossless[i].frame, exact);
        }
        outcome_ = std::make_unique<TrialOutcome>();
        outcome_->lossy = lossy.Result();
        outcome_->lossless = lossless.Result();
        outcome_->frames = std::max<int64_t>(trial->expectedFrames, int64_t(trial->frames.size()));
        outcome_->choseLossless =
            ChoosesLossless(outcome_->lossy, outcome_->lossless, outcome_->frames, !draft);
    } catch (...) {
        encoder_->failed = true;  // an encoder or decoder failed, or memory ran out
        return;
    }
    const bool useLossless = outcome_->choseLossless;
    encoder_->settings.lossless = useLossless;
    encoder_->config = useLossless ? trial->losslessConfig : trial->lossyConfig;
    for (Slot& slot : useLossless ? trial->lossless : trial->lossy) {
        Slot& kept = encoder_->slots.emplace_back();
        kept.frame = std::move(slot.frame);
        kept.done = true;
    }
    Drain();
}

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
    ++frames_;
    if (trial_) {
        AddToTrial(frame);
        if (int32_t(trial_->frames.size()) == trial_->frameCount) Decide();
        return !encoder_->failed;
    }
    Drain();
    auto after = std::make_shared<const Frame>(frame);
    std::shared_ptr<const Frame> before = std::exchange(encoder_->last, after);
    encoder_->Submit(encoder_->slots.emplace_back(), before, after, encoder_->config);
    return true;
}

// A trial still short of its frames (a run shorter than it) decides on those it has, so that
// the sizes are the chosen encoding's.
bool WebpAnimation::Settle() {
    if (trial_ && !trial_->frames.empty()) Decide();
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
    if (!Settle() || frames_ == 0 || !hasHeld_) return false;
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
    const bool lossless = settings.lossless || settings.chooseEncoding;
    const ThreadMemory thread = settings.draft ? kDraftThread
                                : lossless     ? kLosslessThread
                                               : kLossyThread;
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    const uint64_t threads = uint64_t(EncodingThreads(settings.threads, width, height));
    const uint64_t perPixel = threads == 1 ? thread.perPixelAlone : thread.perPixel;
    uint64_t bytes = threads * (thread.fixed + perPixel * pixels);
    if (settings.chooseEncoding) {
        bytes += pixels * (kTrialBytesPerFramePixel * uint64_t(TrialFrameCount(width, height)) +
                           kTrialBytesPerPixel);
    }
    return bytes;
}

int32_t EncodingThreads(int32_t requested, int32_t width, int32_t height) {
    return ThreadsWithin(requested, int64_t{width} * height * kBytesPerThreadPerPixel,
                         kEncodingMemory);
}

}  // namespace fxhost
