// The animation encoder at each of libwebp's processor levels: as the processor allows
// (SSE4.1 where it has it), SSE2 alone, and plain C. Every level must give the same bytes
// (libwebp's SIMD paths are exact twins of its C code), so that an animation does not depend
// on the processor it was made on; built for Linux (over Debian's libwebp) and for Windows
// (over the same source compiled with MinGW-w64), the two print the same lines. Frames with
// odd sides, so that every row has a tail, changed in parts and repeated, for each kind of
// encoding the previewer offers, and the choice between them it makes from the first frames.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "webp_animation.h"

extern "C" {
// libwebp's processor check (src/dsp/cpu.h), by which its SIMD paths are chosen: a null
// check means plain C. Debian's libwebp exports it; the Windows build links it in.
enum CPUFeature {
    kSSE2,
    kSSE3,
    kSlowSSSE3,
    kSSE4_1,
    kAVX,
    kAVX2,
    kNEON,
    kMIPS32,
    kMIPSdspR2,
    kMSA
};
using VP8CPUInfo = int (*)(CPUFeature feature);
extern VP8CPUInfo VP8GetCPUInfo;
}

namespace {

using fxhost::AnimationSettings;
using fxhost::Frame;
using fxhost::WebpAnimation;

int Sse2Only(CPUFeature feature) {
    return feature == kSSE2 ? 1 : 0;
}

// Noise over gradients, a block changed per frame, the third frame a repeat of the second.
std::vector<Frame> TestFrames() {
    constexpr int32_t kWidth = 161;
    constexpr int32_t kHeight = 97;
    uint32_t state = 20260104;
    const auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 24; };
    Frame first{kWidth, kHeight, std::vector<uint8_t>(size_t(kWidth) * kHeight * 3)};
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            uint8_t* pixel = &first.bgr[(size_t(y) * kWidth + x) * 3];
            pixel[0] = uint8_t(x + (next() & 31));
            pixel[1] = uint8_t(y * 2 + (next() & 15));
            pixel[2] = uint8_t((x ^ y) + (next() & 7));
        }
    }
    std::vector<Frame> frames{first};
    for (int32_t step = 1; step <= 3; ++step) {
        Frame frame = frames.back();
        if (step != 2) {
            for (int32_t y = 10 * step; y < 10 * step + 37; ++y) {
                for (int32_t x = 17 * step; x < 17 * step + 53; ++x) {
                    for (int c = 0; c < 3; ++c)
                        frame.bgr[(size_t(y) * kWidth + x) * 3 + c] ^= uint8_t(next());
                }
            }
        }
        frames.push_back(frame);
    }
    return frames;
}

std::vector<uint8_t> Encode(const std::vector<Frame>& frames, const AnimationSettings& settings) {
    WebpAnimation animation(frames[0].width, frames[0].height, 10, settings);
    for (const Frame& frame : frames) {
        if (!animation.Add(frame)) return {};
    }
    return animation.Finish();
}

unsigned long long Digest(const std::vector<uint8_t>& bytes) {
    unsigned long long hash = 1469598103934665603ull;
    for (uint8_t byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

struct Case {
    const char* name;
    AnimationSettings settings;
};

std::vector<Case> Cases() {
    AnimationSettings smooth;
    smooth.keepGrain = false;
    smooth.quality = AnimationSettings::kSmoothQuality;
    AnimationSettings draft = smooth;
    draft.draft = true;
    AnimationSettings lossless;
    lossless.lossless = true;
    AnimationSettings losslessDraft = lossless;
    losslessDraft.draft = true;
    AnimationSettings nearLossless = lossless;
    nearLossless.nearLossless = 60;
    AnimationSettings low;
    low.quality = 50;
    // The run's own choice: both encodings of the first frames decoded and compared, so
    // that the decoder and the comparison must agree too.
    AnimationSettings chosen;
    chosen.chooseEncoding = true;
    AnimationSettings chosenDraft = draft;
    chosenDraft.chooseEncoding = true;
    return {{"lossy", {}},
            {"chosen", chosen},
            {"chosen-draft", chosenDraft},
            {"smooth", smooth},
            {"draft", draft},
            {"lossless", lossless},
            {"lossless-draft", losslessDraft},
            {"near-lossless-60", nearLossless},
            {"quality-50", low}};
}

}  // namespace

int main() {
    const std::vector<Frame> frames = TestFrames();
    const VP8CPUInfo processor = VP8GetCPUInfo;
    const std::pair<const char*, VP8CPUInfo> levels[] = {
        {"processor", processor}, {"SSE2", Sse2Only}, {"C", nullptr}};
    int status = 0;
    for (const Case& test : Cases()) {
        std::vector<uint8_t> reference;
        for (const auto& [level, check] : levels) {
            VP8GetCPUInfo = check;
            const std::vector<uint8_t> bytes = Encode(frames, test.settings);
            if (bytes.empty()) {
                std::printf("%s at %s: the encoder failed\n", test.name, level);
                status = 1;
            } else if (reference.empty()) {
                reference = bytes;
            } else if (bytes != reference) {
                std::printf("%s at %s: other bytes than at the processor's level\n", test.name,
                            level);
                status = 1;
            }
        }
        VP8GetCPUInfo = processor;
        std::printf("%s %zu bytes %016llx\n", test.name, reference.size(), Digest(reference));
    }
    return status;
}
