/*
 * Hands each frame to up to two consumers: the WebP animation, fed on the calling thread, and a
 * pool of PNG jobs that each encode a private copy of the frame. Both write into part files that
 * stay unrenamed until Commit, or until KeepFinishedPngs after an AnimationFailure. Where used,
 * SetBackground and Trial must come before Commit, which destroys the encoder. The jobs share only
 * their own PngPart and the atomic byte count with the caller, and waiting on the pool comes
 * before a part is judged or renamed.
 */
#include "preview_outputs.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "preview.h"
#include "run_budget.h"
#include "webp_animation.h"
#include "webp_container.h"

namespace fxhost {

namespace {

// What one PNG job holds per pixel: the frame's copy, its RGBA picture, stb's filtered rows
// and the compressed file; and the memory all of them may take together.
constexpr int64_t kPngBytesPerPixel = 16;
constexpr int64_t kPngMemory = int64_t{1} << 30;

// One picture gains nothing from a pool, so fewer than two give a single thread. Otherwise the
// thread count is held within the memory limit and never exceeds the number of pictures: 8 threads
// asked for 3 pictures give at most 3.
int PngThreads(const AnimationSettings& settings, int32_t width, int32_t height, size_t pngCount) {
    if (pngCount < 2) return 1;
    const int threads =
        ThreadsWithin(settings.threads, int64_t{width} * height * kPngBytesPerPixel, kPngMemory);
    // The count is capped at 64 before the cast, so a huge size_t cannot turn into a negative int.
    return std::min(threads, static_cast<int>(std::min<size_t>(pngCount, 64)));
}

}  // namespace

PreviewOutputs::PreviewOutputs(int32_t width, int32_t height, int32_t framesPerSecond,
                               std::string animationPath, std::vector<int32_t> pngTicks,
                               const AnimationSettings& settings, bool withAnimation)
    : animationPath_(std::move(animationPath)),
      pngTicks_(std::move(pngTicks)),
      withPngs_(!pngTicks_.empty()),
      pngEncoders_(PngThreads(settings, width, height, pngTicks_.size()), 1) {
    // The part file is made first because the encoder is given a reference to it. Without an
    // animation both pointers stay null, and the other methods test animation_ to skip their
    // animation work.
    if (withAnimation) {
        animationPart_ = std::make_unique<PartFile>(animationPath_);
        animation_ = std::make_unique<WebpAnimation>(width, height, framesPerSecond, settings,
                                                     *animationPart_);
    }
}

// Defined here, where WebpAnimation is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
PreviewOutputs::~PreviewOutputs() = default;

int PreviewOutputs::PngThreadCount(int32_t width, int32_t height, const AnimationSettings& settings,
                                   size_t pngCount) {
    return PngThreads(settings, width, height, pngCount);
}

// A job under way holds about 14 bytes a pixel (measured at 320 x 240, 1280 x 720 and
// 1920 x 1080: the frame's copy, its RGBA picture, stb's filtered rows and the file) and its
// thread's stack and heap; one waiting holds its frame's copy. With one thread the jobs run
// at once on the caller's thread, so none waits.
uint64_t PreviewOutputs::PngMemoryInFlight(int32_t width, int32_t height,
                                           const AnimationSettings& settings, size_t pngCount) {
    constexpr uint64_t kJobBytesPerPixel = 14;
    constexpr uint64_t kJobBytes = uint64_t{1} << 20;
    constexpr uint64_t kWaitingBytesPerPixel = 3;
    if (pngCount == 0) return 0;
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    // With 10 pictures of 1920 x 1080 on 4 threads, 4 jobs run and 1 copy waits: 4 x (1048576 + 14
    // x 2073600) + 3 x 2073600 = 126536704 bytes.
    const uint64_t running =
        std::min<uint64_t>(PngThreads(settings, width, height, pngCount), pngCount);
    const uint64_t waiting = running > 1 && pngCount > running ? 1 : 0;
    return running * (kJobBytes + kJobBytesPerPixel * pixels) +
           waiting * kWaitingBytesPerPixel * pixels;
}

// Call this only when there is an animation, as animationPart_ is used unchecked. A failure
// recorded by the part file wins over the caller's text, since it tells the cause more closely.
void PreviewOutputs::AnimationFailed(const std::string& what) const {
    if (animationPart_->failed()) throw AnimationFailure(animationPart_->failure());
    throw AnimationFailure(animationPath_ + ": " + what);
}

void PreviewOutputs::Add(int32_t tick, const Frame& frame) {
    // The animation comes first: if it throws, no PNG job is started for this tick. The search
    // below relies on pngTicks_ being sorted.
    AddRepaint(frame);
    if (std::binary_search(pngTicks_.begin(), pngTicks_.end(), tick)) AddPng(tick, frame);
}

void PreviewOutputs::AddRepaint(const Frame& frame) {
    if (!animation_) return;
    if (!animation_->Add(frame)) AnimationFailed("the WebP encoder failed");
    // Repaints count too, so the number in the message below is an animation frame and can be
    // ahead of the tick.
    ++framesAdded_;
    if (animationPart_->size() > kMaxWebpFileBytes) {
        AnimationFailed("the animation passed the " + ApproximateBytes(kMaxWebpFileBytes + 1) +
                        " a WebP file can hold at frame " + std::to_string(framesAdded_) +
                        ": give fewer ticks, --draft, or --stills with --frames");
    }
}

void PreviewOutputs::SetBackground(const Frame& background, int32_t frames) {
    if (!animation_) return;
    animation_->SetReference(background);
    animation_->ExpectFrames(frames);
}

std::string PreviewOutputs::EncodingDescription() const {
    if (!animation_) return encoding_;
    const int32_t threads = animation_->threadCount();
    return std::string(animation_->lossless() ? "lossless" : "lossy") +
           (animation_->chosen() ? " (chosen)" : " (forced)") + " on " + std::to_string(threads) +
           (threads == 1 ? " thread" : " threads");
}

void PreviewOutputs::AddPng(int32_t tick, const Frame& frame) {
    // The job keeps a reference to this part. A deque's emplace_back leaves references to earlier
    // elements valid, which a vector's would not.
    PngPart& part = pngParts_.emplace_back(PngFramePath(animationPath_, tick));
    // The job may run after this call has returned, so it needs its own pixels. The shared pointer
    // lets the closure be copied without copying them again.
    auto copy = std::make_shared<const Frame>(frame);
    std::atomic<uint64_t>& written = pngBytes_;
    pngEncoders_.Submit([&part, &written, copy] {
        const std::vector<uint8_t> bytes = EncodePng(ToRgba(*copy));
        if (bytes.empty()) throw std::runtime_error(part.file.target() + ": PNG encoder failed");
        if (!part.file.Append(bytes.data(), bytes.size()) || !part.file.Complete()) {
            throw std::runtime_error(part.file.failure());
        }
        written += bytes.size();
        // Set last, so a job that threw on the way leaves its part marked as not whole and
        // KeepFinishedPngs passes it over.
        part.whole = true;
    });
}

OutputTrial PreviewOutputs::Trial(const Frame& frame) {
    OutputTrial trial;
    if (animation_) {
        // The sizes are read only after the encoder has settled, so that they cover the frames
        // already handed in.
        if (!animation_->Settle()) AnimationFailed("the WebP encoder failed");
        const WebpAnimation::EncodedSizes sizes = animation_->encodedSizes();
        trial.frames = sizes.frames;
        trial.firstBytes = sizes.firstBytes;
        trial.laterBytes = sizes.laterBytes;
    }
    // This picture is encoded on the calling thread only to be measured: it goes to no file and is
    // not added to pngBytes_.
    if (withPngs_) trial.pngBytes = EncodePng(ToRgba(frame)).size();
    return trial;
}

uint64_t PreviewOutputs::bytesWritten() const {
    return (animationPart_ ? animationPart_->size() : 0) + pngBytes_;
}

std::vector<std::string> PreviewOutputs::Commit() {
    // Waiting comes before any rename, so a PNG frame that failed to encode or write stops the run
    // while no file is in place yet.
    pngEncoders_.Wait();
    std::vector<std::string> written;
    if (animation_) {
        if (!animation_->FinishFile()) AnimationFailed("the WebP encoder failed");
        // The description is read from the encoder, so it must be stored before the reset below.
        // The encoder also has to finish and go before its part file is renamed.
        encoding_ = EncodingDescription();
        animation_.reset();
        try {
            animationPart_->Commit();
        } catch (const std::runtime_error& e) {
            // Turned into an AnimationFailure so that the caller can tell it from a PNG fault and
            // still keep the finished pictures.
            throw AnimationFailure(e.what());
        }
        written.push_back(animationPath_);
    }
    // Parts stand in the order they were added, which is tick order as long as Add is called with
    // rising ticks.
    for (PngPart& part : pngParts_) {
        part.file.Commit();
        written.push_back(part.file.target());
    }
    return written;
}

std::vector<std::string> PreviewOutputs::KeepFinishedPngs() {
    try {
        pngEncoders_.Wait();
    } catch (...) {
        // A PNG frame that failed is left out; the others are kept.
    }
    std::vector<std::string> kept;
    for (PngPart& part : pngParts_) {
        if (!part.whole) continue;
        // Each rename is tried on its own, so one that fails does not cost the remaining pictures.
        try {
            part.file.Commit();
            kept.push_back(part.file.target());
        } catch (const std::runtime_error&) {
            // Not renamed: removed with the others.
        }
    }
    return kept;
}

}  // namespace fxhost
