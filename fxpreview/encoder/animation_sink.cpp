/*
 * Backs the animation's byte stream with a growing vector or with a part file, where the file sink
 * only forwards each call.
 */
#include "animation_sink.h"

#include <algorithm>

namespace fxhost {

bool MemorySink::Append(const uint8_t* data, size_t count) {
    bytes.insert(bytes.end(), data, data + count);
    return true;
}

bool MemorySink::Overwrite(uint64_t offset, const uint8_t* data, size_t count) {
    // Tested by subtraction, because offset + count could wrap round; a range past the end writes
    // nothing.
    if (offset > bytes.size() || count > bytes.size() - offset) return false;
    std::copy(data, data + count, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

bool FileSink::Append(const uint8_t* data, size_t count) {
    return file_.Append(data, count);
}

bool FileSink::Overwrite(uint64_t offset, const uint8_t* data, size_t count) {
    return file_.Overwrite(offset, data, count);
}

bool FileSink::Close() {
    return file_.Complete();
}

}  // namespace fxhost
