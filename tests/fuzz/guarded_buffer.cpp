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

// Mappings given back, kept for the next buffer of the same size: guard pages in place, the
// inner pages made inaccessible too, so that a pointer kept into a released buffer still
// faults, but resident, so that taking them again costs no page faults. A fuzz input makes
// hundreds of buffers of a few sizes (the screen, the command texts); mapping, faulting in
// and unmapping each anew took a third of the running time.
struct KeptMapping {
    unsigned char* base;
    size_t mapped;
};

constexpr size_t kKeptMappings = 32;
constexpr size_t kKeptBytes = size_t{256} << 20;

struct MappingPool {
    KeptMapping kept[kKeptMappings];
    size_t count = 0;
    size_t bytes = 0;
};

MappingPool& Pool() {
    static MappingPool pool;
    return pool;
}

// A kept mapping of exactly `mapped` bytes, or a new one with its two guard pages.
unsigned char* TakeMapping(size_t mapped) {
    MappingPool& pool = Pool();
    for (size_t i = pool.count; i-- > 0;) {
        if (pool.kept[i].mapped != mapped) continue;
        unsigned char* base = pool.kept[i].base;
        pool.kept[i] = pool.kept[--pool.count];
        pool.bytes -= mapped;
        UnprotectPages(base + PageSize(), mapped - 2 * PageSize());
        return base;
    }
    const size_t page = PageSize();
    auto* base = static_cast<unsigned char*>(MapPages(mapped));
    ProtectPages(base, page);
    ProtectPages(base + mapped - page, page);
    return base;
}

void GiveBackMapping(unsigned char* base, size_t mapped) {
    MappingPool& pool = Pool();
    if (pool.count < kKeptMappings && pool.bytes + mapped <= kKeptBytes) {
        ProtectPages(base + PageSize(), mapped - 2 * PageSize());
        pool.kept[pool.count++] = KeptMapping{base, mapped};
        pool.bytes += mapped;
        return;
    }
    UnmapPages(base, mapped);
}

}  // namespace

GuardedBuffer::GuardedBuffer(size_t size, Touching touching) : size_(size) {
    const size_t page = PageSize();
    const size_t inner = RoundUpToPages(size == 0 ? 1 : size);
    mapped_ = inner + 2 * page;
    base_ = TakeMapping(mapped_);
    std::memset(base_ + page, kSlackPattern, inner);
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
    CheckSlack();
    GiveBackMapping(base_, mapped_);
    base_ = nullptr;
}

}  // namespace guarded
