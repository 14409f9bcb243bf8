// A block of bytes between two inaccessible guard pages. One end of the bytes touches its
// guard page, so that a read or write one byte beyond that end faults at once; the spare
// bytes between the other end and its guard page hold a pattern that is checked on release,
// so that a write there is caught too.
#pragma once

#include <cstddef>

namespace guarded {

enum class Touching { End, Start };

class GuardedBuffer {
public:
    GuardedBuffer() = default;
    GuardedBuffer(size_t size, Touching touching);
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;
    GuardedBuffer(GuardedBuffer&& other) noexcept;
    GuardedBuffer& operator=(GuardedBuffer&& other) noexcept;
    // Aborts when a spare byte was overwritten.
    ~GuardedBuffer() { Release(); }

    unsigned char* data() const { return data_; }
    size_t size() const { return size_; }

private:
    void Release();
    void CheckSlack() const;

    unsigned char* base_ = nullptr;
    size_t mapped_ = 0;
    unsigned char* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace guarded
