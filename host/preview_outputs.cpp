/*
 * Collects a preview run's frames into files held in memory. Add feeds every frame to the
 * animation, if there is one, and also encodes a PNG when the tick is a chosen one; Finish then
 * hands over the results, animation first.
 */
#include "preview_outputs.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "preview.h"
#include "webp_animation.h"

namespace fxhost {

PreviewOutputs::PreviewOutputs(int32_t width, int32_t height, int32_t framesPerSecond,
                               std::string animationPath, std::vector<int32_t> pngTicks,
                               const AnimationSettings& settings, bool withAnimation)
    : animationPath_(std::move(animationPath)), pngTicks_(std::move(pngTicks)) {
    if (withAnimation) {
        animation_ = std::make_unique<WebpAnimation>(width, height, framesPerSecond, settings);
    }
}

// Defined here because the unique_ptr needs the complete WebpAnimation to delete it, and the
// header only declares that class.
PreviewOutputs::~PreviewOutputs() = default;

void PreviewOutputs::Add(int32_t tick, const Frame& frame) {
    if (animation_ && !animation_->Add(frame)) {
        throw std::runtime_error(animationPath_ + ": encoder failed");
    }
    // The binary search relies on pngTicks_ being sorted; an unsorted list could miss chosen
    // ticks.
    if (std::binary_search(pngTicks_.begin(), pngTicks_.end(), tick)) {
        pngFiles_.push_back({PngFramePath(animationPath_, tick), EncodePng(ToRgba(frame))});
    }
}

std::vector<OutputFile> PreviewOutputs::Finish() {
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
