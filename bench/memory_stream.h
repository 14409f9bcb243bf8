// The memory's own limit, measured beside the passes it bounds: one core reading and writing
// back, in place, a buffer of at least eight times the last-level cache, so that every byte
// comes from memory and goes back to it. A pass over a frame too large for the cache cannot
// move its bytes faster; each such pass is reported as a share of this stream. The same loop
// over twice the cache is measured beside it: the cache still serves part of that one (on the
// machine these figures came from, 84 - 86 GB/s against 54 - 59 GB/s over 256 MiB), which
// shows how much a frame of that size gains from the cache.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

struct CacheSize {
    size_t bytes;
    std::string source;  // where the size was read: /sys, cpuid, or an assumption
};

// The largest cache level's size: from /sys where the system has it, else from cpuid's cache
// descriptions, else an assumed 32 MiB (said so in source).
CacheSize LastLevelCache();

// The memory stream's buffer: eight times the cache, at least 256 MiB, whole pages.
size_t StreamBufferBytes(const CacheSize& cache);

// The buffer of the stream printed beside it: twice the cache, at least 64 MiB, whole pages.
size_t CachedStreamBufferBytes(const CacheSize& cache);

// Whether a frame of that many bytes, rewritten paint after paint, comes from memory: at least
// twice the cache, so that little of it can stay there between paints. Only such a frame's
// pass is given as a share of the memory stream; a smaller one is given in GB/s and x memcpy.
bool FrameComesFromMemory(double frameBytes, const CacheSize& cache);

// What the two streams' lines say of them: the buffer's size against the cache, and where the
// cache's size was read.
std::string StreamAbout(const CacheSize& cache);
std::string CachedStreamAbout(const CacheSize& cache);

// "Stream/<MiB>MiB": the case name of the stream over a buffer of that many bytes.
std::string StreamCaseName(size_t bufferBytes);

class MemoryStream {
public:
    // A page-aligned buffer of that many bytes (a multiple of 64), filled.
    explicit MemoryStream(size_t bytes);

    // Reads every byte of the buffer and writes it back changed, 64 bytes at a time in
    // memory order with 16-byte vectors, asking for the lines 8 KiB ahead, as the plug-ins'
    // passes do.
    void Pass();

    size_t bytes() const { return bytes_; }
    // Bytes one Pass moves between the core and memory: read and written.
    double MovedBytes() const { return 2.0 * static_cast<double>(bytes_); }

private:
    size_t bytes_;
    std::vector<unsigned char> storage_;
    unsigned char* data_;
};

}  // namespace bench
