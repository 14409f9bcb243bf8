// What a previewer run makes of its frames: the animation (unless only stills are asked for)
// and the PNG pictures of the chosen ticks, held in memory until the run is over.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation_settings.h"
#include "image_io.h"
#include "output_files.h"

namespace fxhost {

class WebpAnimation;

class PreviewOutputs {
public:
    // pngTicks sorted; without an animation only the PNG frames are made.
    PreviewOutputs(int32_t width, int32_t height, int32_t framesPerSecond,
                   std::string animationPath, std::vector<int32_t> pngTicks,
                   const AnimationSettings& settings, bool withAnimation);
    ~PreviewOutputs();
    PreviewOutputs(const PreviewOutputs&) = delete;
    PreviewOutputs& operator=(const PreviewOutputs&) = delete;

    // Takes the frame of the next tick. Throws std::runtime_error when the encoder fails.
    void Add(int32_t tick, const Frame& frame);

    // The files to write, the animation first. Throws std::runtime_error when the encoder
    // fails.
    std::vector<OutputFile> Finish();

private:
    std::string animationPath_;
    std::vector<int32_t> pngTicks_;
    std::unique_ptr<WebpAnimation> animation_;
    std::vector<OutputFile> pngFiles_;
};

}  // namespace fxhost
