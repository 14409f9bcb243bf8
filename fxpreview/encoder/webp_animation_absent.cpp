// The animation in a build without libwebp (Debian has none for MinGW): Available() says so,
// and the previewer then makes no animation; the members below are never reached.
#include "webp_animation.h"

namespace fxhost {

struct WebpAnimation::Encoder {};
struct WebpAnimation::Trial {};
class WebpContainer {};

bool WebpAnimation::Available() {
    return false;
}

uint64_t WebpAnimation::MemoryInFlight(int32_t, int32_t, const AnimationSettings&) {
    return 0;
}

WebpAnimation::WebpAnimation(int32_t width, int32_t height, int32_t framesPerSecond,
                             const AnimationSettings&)
    : width_(width), height_(height), rate_(framesPerSecond) {}

WebpAnimation::WebpAnimation(int32_t width, int32_t height, int32_t framesPerSecond,
                             const AnimationSettings&, const std::string&)
    : width_(width), height_(height), rate_(framesPerSecond) {}

WebpAnimation::~WebpAnimation() = default;

bool WebpAnimation::Add(const Frame&) {
    return false;
}

void WebpAnimation::SetReference(const Frame&) {}

void WebpAnimation::ExpectFrames(int32_t) {}

bool WebpAnimation::lossless() const {
    return false;
}

bool WebpAnimation::chosen() const {
    return false;
}

const TrialOutcome* WebpAnimation::trial() const {
    return nullptr;
}

// No animation is encoded here, so none of its threads is ever started.
int32_t EncodingThreads(int32_t, int32_t, int32_t) {
    return 1;
}

std::vector<uint8_t> WebpAnimation::Finish() {
    return {};
}

bool WebpAnimation::FinishFile() {
    return false;
}

}  // namespace fxhost
