/*
 * Finds the size of the machine's largest cache, derives two buffer sizes from it, and runs a loop
 * that rewrites such a buffer in place. The size comes from /sys, then cpuid, then a fixed
 * assumption, each tried when the one before yields 0. The result carries its source, which the
 * text describing the stream repeats. The buffer sizes, the test for frames too large to stay
 * cached and the printed ratio all derive from that one result.
 */
#include "memory_stream.h"

#include <cpuid.h>
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace bench {
namespace {

inline constexpr size_t kPage = 4096;
inline constexpr size_t kMiB = 1024 * 1024;
inline constexpr size_t kAssumedCache = 32 * kMiB;
// Lines are asked for this far ahead, as the plug-ins' passes ask for theirs: the hardware
// prefetcher alone keeps too few lines on the way for one core to reach the memory's limit.
inline constexpr size_t kPrefetchAhead = 8192;

// "32768K", "8M" or a plain count of bytes; 0 if unreadable.
size_t ParseCacheSize(const std::string& text) {
    // Reading stops at the first character that is not a digit, so "32768K" gives 32768 * 1024 =
    // 33554432, and empty text gives 0.
    size_t value = 0;
    size_t at = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        value = value * 10 + static_cast<size_t>(text[at++] - '0');
    }
    if (at < text.size() && (text[at] == 'K' || text[at] == 'k')) return value * 1024;
    if (at < text.size() && (text[at] == 'M' || text[at] == 'm')) return value * kMiB;
    return value;
}

std::string FirstLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The highest level /sys lists for CPU 0; 0 where there is no /sys (Windows, WebAssembly).
size_t CacheFromSys() {
    const std::string base = "/sys/devices/system/cpu/cpu0/cache/index";
    size_t best = 0;
    int bestLevel = 0;
    for (int index = 0; index < 16; ++index) {
        const std::string level = FirstLine(base + std::to_string(index) + "/level");
        // A missing file reads as an empty line; the index is skipped, not taken as the end of the
        // list.
        if (level.empty()) continue;
        const auto n = static_cast<int>(ParseCacheSize(level));  // a plain count
        const size_t size = ParseCacheSize(FirstLine(base + std::to_string(index) + "/size"));
        // On equal levels the later index wins; an unreadable size never replaces one already
        // found.
        if (n >= bestLevel && size > 0) {
            bestLevel = n;
            best = size;
        }
    }
    return best;
}

// cpuid's deterministic cache parameters (leaf 4 on Intel, 0x8000001D on AMD): the largest
// cache described. 0 if the processor describes none.
size_t CacheFromCpuid() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    unsigned leaf = 4;
    // The highest extended leaf must be known before 0x8000001D may be queried.
    if (__get_cpuid(0x80000000u, &a, &b, &c, &d) && a >= 0x8000001Du) {
        __cpuid_count(0x80000001u, 0, a, b, c, d);
        if (c & (1u << 22)) leaf = 0x8000001Du;  // AMD's topology extensions
    }
    size_t best = 0;
    for (unsigned sub = 0; sub < 16; ++sub) {
        __cpuid_count(leaf, sub, a, b, c, d);
        if ((a & 0x1F) == 0) break;  // no more caches
        // Each field holds its value minus one: 15, 0, 63 and 32767 mean 16 ways * 1 partition *
        // 64 bytes * 32768 sets = 32 MiB.
        const size_t ways = ((b >> 22) & 0x3FF) + 1;
        const size_t partitions = ((b >> 12) & 0x3FF) + 1;
        const size_t line = (b & 0xFFF) + 1;
        const size_t sets = size_t{c} + 1;
        best = std::max(best, ways * partitions * line * sets);
    }
    return best;
}

}  // namespace

CacheSize LastLevelCache() {
    // Zero means not found and falls through, so the returned size is never 0; StreamAbout divides
    // by it.
    if (const size_t bytes = CacheFromSys()) {
        return {bytes, "/sys/devices/system/cpu/cpu0/cache"};
    }
    if (const size_t bytes = CacheFromCpuid()) return {bytes, "cpuid"};
    return {kAssumedCache, "assumed (neither /sys nor cpuid told)"};
}

size_t StreamBufferBytes(const CacheSize& cache) {
    // Rounded down to whole pages. A 32 MiB cache gives 256 MiB, a 96 MiB one 768 MiB.
    return std::max(8 * cache.bytes, 256 * kMiB) / kPage * kPage;
}

size_t CachedStreamBufferBytes(const CacheSize& cache) {
    return std::max(2 * cache.bytes, 64 * kMiB) / kPage * kPage;
}

bool FrameComesFromMemory(double frameBytes, const CacheSize& cache) {
    // With a 32 MiB cache the bound is 67108864 bytes: a 7680 x 4320 frame at 3 bytes per pixel
    // (99532800) passes, a 3840 x 2160 one (24883200) does not.
    return frameBytes >= 2.0 * static_cast<double>(cache.bytes);
}

// The extra page leaves room to move the start up to a page boundary; bytes_ must stay declared
// before storage_, whose size uses it.
MemoryStream::MemoryStream(size_t bytes) : bytes_(bytes / 64 * 64), storage_(bytes_ + kPage, 1) {
    const auto address = reinterpret_cast<uintptr_t>(storage_.data());
    // An address 16 bytes into a page moves on by 4080; the outer remainder keeps an aligned one
    // in place.
    data_ = storage_.data() + (kPage - address % kPage) % kPage;
}

void MemoryStream::Pass() {
    const __m128i one = _mm_set1_epi8(1);
    for (size_t at = 0; at < bytes_; at += 64) {
        auto* line = reinterpret_cast<__m128i*>(data_ + at);
        // Near the end this points past the buffer, which a prefetch, being only a hint, does not
        // fault on.
        _mm_prefetch(reinterpret_cast<const char*>(data_ + at + kPrefetchAhead), _MM_HINT_T0);
        // The aligned loads and stores need a 16-byte boundary, which the page-aligned start and
        // 64-byte steps provide.
        const __m128i a = _mm_load_si128(line);
        const __m128i b = _mm_load_si128(line + 1);
        const __m128i c = _mm_load_si128(line + 2);
        const __m128i d = _mm_load_si128(line + 3);
        _mm_store_si128(line, _mm_add_epi8(a, one));
        _mm_store_si128(line + 1, _mm_add_epi8(b, one));
        _mm_store_si128(line + 2, _mm_add_epi8(c, one));
        _mm_store_si128(line + 3, _mm_add_epi8(d, one));
    }
}

std::string StreamAbout(const CacheSize& cache) {
    return "memory: a " + std::to_string(StreamBufferBytes(cache) / kMiB) + " MiB buffer, " +
           std::to_string(StreamBufferBytes(cache) / cache.bytes) + " x the " +
           std::to_string(cache.bytes / kMiB) + " MiB cache, from " + cache.source;
}

std::string CachedStreamAbout(const CacheSize& cache) {
    return "beside it: a " + std::to_string(CachedStreamBufferBytes(cache) / kMiB) +
           " MiB buffer, twice the cache, which still serves part of it";
}

std::string StreamCaseName(size_t bufferBytes) {
    return "Stream/" + std::to_string(bufferBytes / kMiB) + "MiB";
}

}  // namespace bench
