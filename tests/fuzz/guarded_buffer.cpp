/*
 * Lays out each block as guard page, inner pages, guard page, and places the caller's bytes
 * against one of the two guards. The inner pages are filled with a pattern first, and what the
 * caller's bytes do not cover is compared with it before the pages go back to the system. A move
 * hands over the pages themselves, so pointers into them stay valid.
 */
#include "guarded_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "guard_pages.h"

namespace guarded {
namespace {

constexpr unsigned char kSlackPattern = 0xA5;

// The first byte in first..end that no longer holds the pattern, or null.
const unsigned char* FirstChanged(const unsigned char* first, const unsigned char* end) {
    static unsigned char pattern[256];
    if (pattern[0] != kSlackPattern) std::memset(pattern, kSlackPattern, sizeof pattern);
    for (const unsigned char* chunk = first; chunk < end; chunk += sizeof pattern) {
        // The last chunk may be shorter than 256 bytes.
        const size_t length = std::min<size_t>(sizeof pattern, static_cast<size_t>(end - chunk));
        if (std::memcmp(chunk, pattern, length) == 0) continue;
        for (const unsigned char* p = chunk; p < chunk + length; ++p) {
            if (*p != kSlackPattern) return p;
        }
    }
    return nullptr;
}

size_t RoundUpToPages(size_t bytes) {
    const size_t page = PageSize();
    // With pages of 4096 bytes, 5000 gives 9095 / 4096 = 2 pages, or 8192 bytes.
    return (bytes + page - 1) / page * page;
}

}  // namespace

GuardedBuffer::GuardedBuffer(size_t size, Touching touching) : size_(size) {
    const size_t page = PageSize();
    // An empty block still gets one inner page, all of it slack.
    const size_t inner = RoundUpToPages(size == 0 ? 1 : size);
    mapped_ = inner + 2 * page;
    base_ = static_cast<unsigned char*>(MapPages(mapped_));
    ProtectPages(base_, page);
    ProtectPages(base_ + page + inner, page);
    std::memset(base_ + page, kSlackPattern, inner);
    // With 4096-byte pages, 100 bytes touching the end start 3996 bytes into the inner page.
    data_ = touching == Touching::Start ? base_ + page : base_ + page + inner - size;
}

// The null base_ left behind makes the other object's Release do nothing.
GuardedBuffer::GuardedBuffer(GuardedBuffer&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)),
      mapped_(std::exchange(other.mapped_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

GuardedBuffer& GuardedBuffer::operator=(GuardedBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        base_ = std::exchange(other.base_, nullptr);
        mapped_ = std::exchange(other.mapped_, 0);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void GuardedBuffer::CheckSlack() const {
    const unsigned char* inner = base_ + PageSize();
    const unsigned char* innerEnd = base_ + mapped_ - PageSize();
    // Empty when the block touches the start, as data_ is then the first inner byte.
    if (const unsigned char* changed = FirstChanged(inner, data_)) {
        std::fprintf(stderr, "guarded memory: byte %ld before a block was overwritten\n",
                     static_cast<long>(data_ - changed));
        std::abort();
    }
    if (const unsigned char* changed = FirstChanged(data_ + size_, innerEnd)) {
        // Counted from 1, so the byte right after the block is byte 1.
        std::fprintf(stderr, "guarded memory: byte %ld after a block was overwritten\n",
                     static_cast<long>(changed - (data_ + size_)) + 1);
        std::abort();
    }
}

void GuardedBuffer::Release() {
    if (base_ == nullptr) return;
    // The check reads the slack, so it has to come before the unmapping.
    CheckSlack();
    UnmapPages(base_, mapped_);
    base_ = nullptr;
}

}  // namespace guarded
