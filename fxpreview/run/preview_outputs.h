// What a previewer run makes of its frames: the animation (unless only stills are asked for)
// and the PNG pictures of the chosen ticks, encoded on threads of their own. Each is written
// to a part file of its own (part_file.h) as soon as it is encoded, so that finished frames do
// not pile up in memory, and all are renamed into place only when the run succeeded; a run
// that ends otherwise removes them. The directories of the paths must exist.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "animation_settings.h"
#include "image_io.h"
#include "output_size.h"
#include "part_file.h"
#include "worker_pool.h"

namespace fxhost {

class WebpAnimation;

// The animation failed (its encoder, its file or its size): the PNG frames written whole
// may still be kept (PreviewOutputs::KeepFinishedPngs).
class AnimationFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PreviewOutputs {
public:
    // pngTicks sorted; without an animation only the PNG frames are made. Throws
    // std::runtime_error when the animation's part file cannot be made.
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

    // Takes the frame of the next tick. Throws AnimationFailure when the animation's encoder
    // or file failed or it grew past what a WebP file holds, std::runtime_error when a PNG
    // frame's part file cannot be made.
    void Add(int32_t tick, const Frame& frame);
    // Takes a repaint before the next tick's frame: a frame of the animation only.
    void AddRepaint(const Frame& frame);

    // The animation frames taken so far.
    int32_t framesAdded() const { return framesAdded_; }
    // The sizes of the frames taken so far, once encoded (this waits for them), and of frame
    // as a PNG picture when PNG frames are written; for the run's estimate.
    OutputTrial Trial(const Frame& frame);
    // The bytes written to the part files so far.
    uint64_t bytesWritten() const;

    // The picture the frames are drawn over and the animation's frame count, for the choice
    // of its encoding.
    void SetBackground(const Frame& background, int32_t frames);

    // Completes the files and renames them into place; answers their paths, the animation
    // first, then the PNG frames in tick order. Throws AnimationFailure or std::runtime_error
    // (a PNG frame) when an encoder or a write failed; nothing is renamed then.
    std::vector<std::string> Commit();
    // After the animation failed: waits for the PNG frames under way and renames those written
    // whole into place; answers their paths. The rest are removed.
    std::vector<std::string> KeepFinishedPngs();

    // How the animation was encoded, for the summary: "lossy (chosen) on 4 threads",
    // "lossless (forced) on 1 thread"; empty without an animation. Known once the first
    // frames are in, and after Commit.
    std::string EncodingDescription() const;

private:
    void AddPng(int32_t tick, const Frame& frame);
    [[noreturn]] void AnimationFailed(const std::string& what) const;

    struct PngPart {
        explicit PngPart(const std::string& path) : file(path) {}
        PartFile file;
        std::atomic<bool> whole{false};  // written and completed on its thread
    };

    std::string animationPath_;
    std::vector<int32_t> pngTicks_;
    bool withPngs_;
    std::unique_ptr<PartFile> animationPart_;
    std::deque<PngPart> pngParts_;              // stable places, for the threads that fill them
    std::unique_ptr<WebpAnimation> animation_;  // after the file it writes, so it goes first
    std::atomic<uint64_t> pngBytes_{0};
    int32_t framesAdded_ = 0;
    std::string encoding_;    // EncodingDescription, kept once the animation is done
    WorkerPool pngEncoders_;  // after the files it fills, so it stops first
};

}  // namespace fxhost
