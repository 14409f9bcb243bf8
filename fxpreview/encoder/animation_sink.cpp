/*
 * Collects bytes in a vector or a binary file; an overwrite patches bytes already written and
 * leaves the end where it was, so appending can go on after it.
 */
#include "animation_sink.h"

#include <algorithm>

#include "utf8_path.h"

namespace fxhost {

bool MemorySink::Append(const uint8_t* data, size_t count) {
    bytes.insert(bytes.end(), data, data + count);
    return true;
}

bool MemorySink::Overwrite(uint64_t offset, const uint8_t* data, size_t count) {
    // Subtracting only after the first test keeps offset + count from wrapping: of 10 bytes,
    // offset 8 leaves room for 2.
    if (offset > bytes.size() || count > bytes.size() - offset) return false;
    std::copy(data, data + count, bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return true;
}

FileSink::FileSink(const std::string& path)
    : out_(Utf8Path(path), std::ios::binary | std::ios::trunc) {}

bool FileSink::Append(const uint8_t* data, size_t count) {
    out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(count));
    return static_cast<bool>(out_);
}

bool FileSink::Overwrite(uint64_t offset, const uint8_t* data, size_t count) {
    // The end is restored below, since Append writes at the current position.
    const std::streampos end = out_.tellp();
    out_.seekp(static_cast<std::streamoff>(offset));
    out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(count));
    out_.seekp(end);
    return static_cast<bool>(out_);
}

bool FileSink::Close() {
    if (!out_.is_open()) return false;
    out_.close();
    return !out_.fail();
}

}  // namespace fxhost
