// What a previewer run makes of its frames: the animation (unless only stills are asked for)
// and the PNG pictures of the chosen ticks, encoded on threads of their own and held in memory
// until the run is over.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "animation_settings.h"
#include "image_io.h"
#include "output_files.h"
#include "worker_pool.h"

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
    // Takes a repaint before the next tick's frame: a frame of the animation only.
    void AddRepaint(const Frame& frame);

    // The files to write, the animation first, then the PNG frames in tick order. Throws
    // std::runtime_error when an encoder fails.
    std::vector<OutputFile> Finish();

private:
    void AddPng(int32_t tick, const Frame& frame);

    std::string animationPath_;
    std::vector<int32_t> pngTicks_;
    std::unique_ptr<WebpAnimation> animation_;
    std::deque<OutputFile> pngFiles_;  // grows at the back only, so the jobs' references hold
    WorkerPool pngEncoders_;           // after the files it fills, so it stops first
};

}  // namespace fxhost
