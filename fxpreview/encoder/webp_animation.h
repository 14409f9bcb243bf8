// Encodes frames into an animated WebP in memory. Each frame is encoded on its own, on a pool
// of threads, as a still WebP holding only what changed since the frame before (unchanged
// blocks transparent, blended over the previous frame); an unchanged frame lengthens the one
// before it. The frames are then put together in order, so the bytes depend on the frames and
// the settings only, never on the number of threads (nor on the system: the Windows build
// compiles the same libwebp source the Linux build links).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation_settings.h"
#include "animation_sink.h"
#include "encoding_trial.h"
#include "image_io.h"
#include "part_file.h"
#include "pixel_rect.h"

namespace fxhost {

// A frame of the animation once encoded, as a still WebP file to be shown at an offset. An
// unchanged frame has no picture of its own.
struct EncodedFrame {
    std::vector<uint8_t> still;
    PixelRect area;
    bool blend = false;
    bool unchanged = false;
};

class WebpAnimation {
public:
    // False in a build without a WebP encoder; no animation is made there.
    static bool Available();

    // The memory the frames in flight take at most while an animation of that size is
    // encoded with these settings; 0 in a build without a WebP encoder.
    static uint64_t MemoryInFlight(int32_t width, int32_t height,
                                   const AnimationSettings& settings);

    // An animation of frames of the given size, shown at the given rate; a draft animation
    // is half that size. Its bytes are kept in memory, for Finish.
    WebpAnimation(int32_t width, int32_t height, int32_t framesPerSecond,
                  const AnimationSettings& settings = {});
    // The same, streamed into a run's part file: each frame is written as soon as it and
    // those before it are encoded, so that only the frames in flight are held in memory.
    // For FinishFile; the file says why a write failed.
    WebpAnimation(int32_t width, int32_t height, int32_t framesPerSecond,
                  const AnimationSettings& settings, PartFile& stream);
    ~WebpAnimation();
    WebpAnimation(const WebpAnimation&) = delete;
    WebpAnimation& operator=(const WebpAnimation&) = delete;

    // Queues the next frame for encoding; waits while every thread is busy. False when the
    // frame has another size or an earlier frame failed to encode.
    bool Add(const Frame& frame);

    // The file contents once every frame is added; empty on failure or when streamed.
    std::vector<uint8_t> Finish();
    // Completes the streamed file once every frame is added; false on failure, when the
    // file may hold a part of the animation.
    bool FinishFile();

    int32_t frameCount() const { return frames_; }

    // The encoded sizes of the frames taken from the encoders so far, for an estimate of the
    // whole: the first frame (a whole picture), and the changes of the later ones.
    struct EncodedSizes {
        int32_t frames = 0;
        uint64_t firstBytes = 0;
        uint64_t laterBytes = 0;
    };
    // Waits until every frame added is encoded and taken, in the chosen encoding where the
    // run chooses it (a trial short of its frames decides on those it has); false when the
    // encoder failed.
    bool Settle();
    EncodedSizes encodedSizes() const { return sizes_; }

    // The picture the frames are drawn over (the scene's background), against which the
    // trial that chooses the encoding measures what an encoding keeps of the effect's
    // pattern. Without one the first frame stands for it.
    void SetReference(const Frame& background);
    // How many frames the run will have, to which the trial projects each encoding's size;
    // without it, the trial's own.
    void ExpectFrames(int32_t frames);
    // Whether the frames are lossless: as forced, or as the trial chose once it has run (it
    // runs once the first frames are in, or at the end of a shorter run).
    bool lossless() const;
    // Whether the encoding was chosen by the trial rather than forced.
    bool chosen() const;
    // The trial's measures, once it has run.
    const TrialOutcome* trial() const;
    int32_t threadCount() const { return threads_; }

private:
    WebpAnimation(int32_t width, int32_t height, int32_t framesPerSecond,
                  const AnimationSettings& settings, std::unique_ptr<AnimationSink> sink);
    int TimestampOf(int32_t frame) const;
    void Drain();
    void AddToTrial(const Frame& frame);
    void Decide();
    bool WriteHeld(int durationMs);
    bool Complete();

    struct Slot;
    struct Encoder;
    struct Trial;
    // While the encoding is being chosen; before encoder_, so that the encoder's threads,
    // which fill the trial's frames, are stopped before the trial goes.
    std::unique_ptr<Trial> trial_;
    std::unique_ptr<TrialOutcome> outcome_;
    std::unique_ptr<Encoder> encoder_;
    std::unique_ptr<AnimationSink> sink_;
    std::unique_ptr<class WebpContainer> container_;
    EncodedFrame held_;  // the last changed frame taken, written once its length is known
    bool hasHeld_ = false;
    int32_t heldIndex_ = 0;
    int32_t taken_ = 0;    // frames taken from the encoder, in order
    int32_t written_ = 0;  // frames written to the container
    int32_t width_;
    int32_t height_;
    int32_t rate_;
    int32_t frames_ = 0;
    EncodedSizes sizes_;
    int32_t threads_ = 1;
};

// The threads an animation of frames of the given size is encoded on: the requested number
// (0: one per processor the process may run on), fewer where the frames in flight would take too
// much memory, at least 1.
int32_t EncodingThreads(int32_t requested, int32_t width, int32_t height);

}  // namespace fxhost
