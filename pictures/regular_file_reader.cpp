/*
 * Gathers bytes from a caller's read callback, chunk by chunk, until it answers 0 or the running
 * total passes the cap. Each failure leaves through one helper, which empties the buffer, gives
 * back its memory and sets the error.
 */
#include "regular_file_reader.h"

#include <algorithm>
#include <new>

namespace fxhost {

namespace {

constexpr size_t kChunkBytes = size_t{1} << 16;

bool Fail(std::vector<uint8_t>& bytes, std::string& error, std::string reason) {
    bytes.clear();
    bytes.shrink_to_fit();
    error = std::move(reason);
    return false;
}

}  // namespace

bool ReadCapped(const ReadSome& read, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                std::string& error) {
    bytes.clear();
    uint64_t total = 0;
    try {
        for (;;) {
            // One byte past the cap is asked for, so that a file of exactly maxBytes passes.
            const uint64_t room = maxBytes - std::min(total, maxBytes) + 1;
            // With maxBytes 100000 and a full first chunk, the asks are 65536 and then 34465, one
            // more than the 34464 left.
            const size_t ask = static_cast<size_t>(std::min<uint64_t>(kChunkBytes, room));
            bytes.resize(static_cast<size_t>(total) + ask);
            std::string reason;
            const int64_t got = read(bytes.data() + total, ask, reason);
            if (got < 0) return Fail(bytes, error, reason);
            total += static_cast<uint64_t>(got);
            // A short read is not the end: the unused tail is cut off and the loop asks again.
            bytes.resize(static_cast<size_t>(total));
            if (total > maxBytes) {
                return Fail(bytes, error, "larger than " + std::to_string(maxBytes) + " bytes");
            }
            if (got == 0) return true;
        }
    } catch (const std::bad_alloc&) {
        return Fail(bytes, error,
                    "out of memory after reading " + std::to_string(total) + " bytes");
    }
}

}  // namespace fxhost
