// Where the call decoders take their choices from: the bytes of one fuzz input, which run out,
// or a seeded generator (the soak), which never does. Once an input is used up every read
// yields 0, so that a short input still decodes into a valid, short sequence of calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>

namespace fuzzing {

class ByteSource {
public:
    ByteSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit ByteSource(std::mt19937& generator) : generator_(&generator) {}

    bool Empty() const { return generator_ == nullptr && next_ >= size_; }

    uint8_t Byte() {
        if (generator_) return static_cast<uint8_t>((*generator_)() >> 24);
        return next_ < size_ ? data_[next_++] : 0;
    }

    uint16_t Bits16() { return static_cast<uint16_t>(Byte() | Byte() << 8); }

    uint32_t Bits32() {
        const uint32_t low = Bits16();
        return low | static_cast<uint32_t>(Bits16()) << 16;
    }

    // 0..n-1; 0 when n is 0.
    uint32_t Below(uint32_t n) {
        if (n == 0) return 0;
        return n <= 256 ? Byte() % n : (n <= 65536 ? Bits16() % n : Bits32() % n);
    }

    bool Flag() { return (Byte() & 1) != 0; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t next_ = 0;
    std::mt19937* generator_ = nullptr;
};

}  // namespace fuzzing
