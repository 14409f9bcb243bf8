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
        animation_ = std::make_unique<WebpAnimation>(width, height, framesPerSecond, settings);
    }
}

PreviewOutputs::~PreviewOutputs() = default;

void PreviewOutputs::Add(int32_t tick, const Frame& frame) {
    if (animation_ && !animation_->Add(frame)) {
        throw std::runtime_error(animationPath_ + ": encoder failed");
    }
    if (std::binary_search(pngTicks_.begin(), pngTicks_.end(), tick)) AddPng(tick, frame);
}

void PreviewOutputs::AddRepaint(const Frame& frame) {
    if (animation_ && !animation_->Add(frame)) {
        throw std::runtime_error(animationPath_ + ": encoder failed");
    }
}

void PreviewOutputs::AddPng(int32_t tick, const Frame& frame) {
    OutputFile& file = pngFiles_.emplace_back(OutputFile{PngFramePath(animationPath_, tick), {}});
    auto copy = std::make_shared<const Frame>(frame);
    pngEncoders_.Submit([&file, copy] {
        file.bytes = EncodePng(ToRgba(*copy));
        if (file.bytes.empty()) throw std::runtime_error(file.path + ": PNG encoder failed");
    });
}

std::vector<OutputFile> PreviewOutputs::Finish() {
    pngEncoders_.Wait();
    std::vector<OutputFile> files;
    if (animation_) {
        files.push_back({animationPath_, animation_->Finish()});
        if (files.front().bytes.empty()) {
            throw std::runtime_error(animationPath_ + ": encoder failed");
        }
    }
    files.insert(files.end(), std::make_move_iterator(pngFiles_.begin()),
                 std::make_move_iterator(pngFiles_.end()));
    pngFiles_.clear();
    return files;
}

}  // namespace fxhost
