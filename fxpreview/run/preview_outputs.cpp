#include "preview_outputs.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "preview.h"
#include "webp_animation.h"

namespace fxhost {

namespace {

// What one PNG job holds per pixel: the frame's copy, its RGBA picture, stb's filtered rows
// and the compressed file; and the memory all of them may take together.
constexpr int64_t kPngBytesPerPixel = 16;
constexpr int64_t kPngMemory = int64_t{1} << 30;

int PngThreads(const AnimationSettings& settings, int32_t width, int32_t height, size_t pngCount) {
    if (pngCount < 2) return 1;
    const int threads =
        ThreadsWithin(settings.threads, int64_t{width} * height * kPngBytesPerPixel, kPngMemory);
    return std::min(threads, static_cast<int>(std::min<size_t>(pngCount, 64)));
}

}  // namespace

PreviewOutputs::PreviewOutputs(int32_t width, int32_t height, int32_t framesPerSecond,
                               std::string animationPath, std::vector<int32_t> pngTicks,
                               const AnimationSettings& settings, bool withAnimation)
    : animationPath_(std::move(animationPath)),
      pngTicks_(std::move(pngTicks)),
      pngEncoders_(PngThreads(settings, width, height, pngTicks_.size()), 1) {
    if (withAnimation) {
        parts_.paths.push_back(animationPath_);
        animation_ = std::make_unique<WebpAnimation>(width, height, framesPerSecond, settings,
                                                     PartPath(animationPath_));
    }
}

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
    const uint64_t running =
        std::min<uint64_t>(PngThreads(settings, width, height, pngCount), pngCount);
    const uint64_t waiting = running > 1 && pngCount > running ? 1 : 0;
    return running * (kJobBytes + kJobBytesPerPixel * pixels) +
           waiting * kWaitingBytesPerPixel * pixels;
}

PreviewOutputs::PartFiles::~PartFiles() {
    if (!renamed) RemovePartFiles(paths);
}

void PreviewOutputs::Add(int32_t tick, const Frame& frame) {
    AddRepaint(frame);
    if (std::binary_search(pngTicks_.begin(), pngTicks_.end(), tick)) AddPng(tick, frame);
}

void PreviewOutputs::AddRepaint(const Frame& frame) {
    if (animation_ && !animation_->Add(frame)) {
        throw std::runtime_error(animationPath_ + ": encoder failed");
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
    const std::string path = PngFramePath(animationPath_, tick);
    parts_.paths.push_back(path);
    auto copy = std::make_shared<const Frame>(frame);
    pngEncoders_.Submit([path, copy] {
        const std::vector<uint8_t> bytes = EncodePng(ToRgba(*copy));
        if (bytes.empty()) throw std::runtime_error(path + ": PNG encoder failed");
        WritePartFile(path, bytes);
    });
}

std::vector<std::string> PreviewOutputs::Commit() {
    pngEncoders_.Wait();
    if (animation_ && !animation_->FinishFile()) {
        throw std::runtime_error(animationPath_ +
                                 ": encoder failed or cannot write: " + PartPath(animationPath_));
    }
    encoding_ = EncodingDescription();
    animation_.reset();
    RenamePartFiles(parts_.paths);
    parts_.renamed = true;
    return parts_.paths;
}

}  // namespace fxhost
