// What a previewer run makes of its frames: the animation (unless only stills are asked for)
// and the PNG pictures of the chosen ticks, encoded on threads of their own. Each is written
// to its part file (PATH.part) as soon as it is encoded, so that finished frames do not pile
// up in memory, and all are renamed into place only when the run succeeded; a run that ends
// otherwise removes them. The directories of the paths must exist.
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

    // The threads that encode pngCount PNG frames; 1: on the caller's thread.
    static int PngThreadCount(int32_t width, int32_t height, const AnimationSettings& settings,
                              size_t pngCount);
    // The memory the PNG encoders' frames take at most while pngCount frames are encoded.
    static uint64_t PngMemoryInFlight(int32_t width, int32_t height,
                                      const AnimationSettings& settings, size_t pngCount);
    PreviewOutputs(const PreviewOutputs&) = delete;
    PreviewOutputs& operator=(const PreviewOutputs&) = delete;

    // Takes the frame of the next tick. Throws std::runtime_error when the encoder fails.
    void Add(int32_t tick, const Frame& frame);
    // Takes a repaint before the next tick's frame: a frame of the animation only.
    void AddRepaint(const Frame& frame);

    // The picture the frames are drawn over and the animation's frame count, for the choice
    // of its encoding.
    void SetBackground(const Frame& background, int32_t frames);

    // Completes the files and renames them into place; answers their paths, the animation
    // first, then the PNG frames in tick order. Throws std::runtime_error when an encoder or
    // a write failed; nothing is renamed then.
    std::vector<std::string> Commit();

    // How the animation was encoded, for the summary: "lossy (chosen) on 4 threads",
    // "lossless (forced) on 1 thread"; empty without an animation. Known once the first
    // frames are in, and after Commit.
    std::string EncodingDescription() const;

private:
    void AddPng(int32_t tick, const Frame& frame);

    // The part files of the run, removed unless they were renamed; first, so that it goes
    // last, once the encoders are stopped and the animation's file is closed.
    struct PartFiles {
        std::vector<std::string> paths;
        bool renamed = false;
        ~PartFiles();
    };
    PartFiles parts_;
    std::string animationPath_;
    std::vector<int32_t> pngTicks_;
    std::unique_ptr<WebpAnimation> animation_;
    std::string encoding_;    // EncodingDescription, kept once the animation is done
    WorkerPool pngEncoders_;  // after the files it fills, so it stops first
};

}  // namespace fxhost
