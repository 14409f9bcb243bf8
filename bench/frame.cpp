/*
 * Fills a page-aligned buffer with fixed noise and copies or compares such buffers. Both
 * constructors size the storage with a page to spare and call Place before they write a pixel.
 */
#include "frame.h"

#include <cstring>

namespace bench {

Frame::Frame(FrameSize frameSize, size_t misalignment)
    : size(frameSize),
      bytes_(3 * static_cast<size_t>(frameSize.width) * static_cast<size_t>(frameSize.height)),
      misalignment_(misalignment),
      storage_(bytes_ + misalignment + kFrameAlignment) {
    Place(misalignment);
    uint32_t x = 2463534242u;  // xorshift32: fast, fixed, good enough for test pictures
    for (size_t n = 0; n < bytes_; ++n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        data_[n] = static_cast<unsigned char>(x >> 24);
    }
}

Frame::Frame(const Frame& other)
    : size(other.size),
      bytes_(other.bytes_),
      misalignment_(other.misalignment_),
      storage_(other.storage_.size()) {
    // The copy's storage has its own address, so its start is worked out anew.
    Place(misalignment_);
    std::memcpy(data_, other.data_, bytes_);
}

bool Frame::operator==(const Frame& other) const {
    return bytes_ == other.bytes_ && std::memcmp(data_, other.data_, bytes_) == 0;
}

void Frame::Place(size_t misalignment) {
    const auto address = reinterpret_cast<uintptr_t>(storage_.data());
    // An address 16 past a page gives 4080; the outer remainder turns 4096 into 0.
    const size_t padding = (kFrameAlignment - address % kFrameAlignment) % kFrameAlignment;
    data_ = storage_.data() + padding + misalignment;
}

}  // namespace bench
