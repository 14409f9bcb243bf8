#include "frame.h"

namespace bench {

Frame::Frame(FrameSize frameSize)
    : size(frameSize), pixels(3 * static_cast<size_t>(frameSize.width) * frameSize.height) {
    uint32_t x = 2463534242u;  // xorshift32: fast, fixed, good enough for test pictures
    for (unsigned char& byte : pixels) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<unsigned char>(x >> 24);
    }
}

}  // namespace bench
