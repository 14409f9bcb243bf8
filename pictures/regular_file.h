// Reading a whole file that must be a regular file: a FIFO, a device or a directory is
// refused by what it is, without waiting on it, and never more than a given number of bytes
// is read. The file is opened first and the opened file is what is examined, so that nothing
// can be swapped in between a check and the read. One implementation per platform
// (regular_file_posix.cpp, also for WebAssembly; regular_file_win32.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fxhost {

// Reads the file named by the UTF-8 name into bytes. On failure bytes is empty and error
// names the reason: the system's, "is a directory", "is a FIFO (named pipe), not a regular
// file" and the like, "larger than N bytes" once more than maxBytes have been read, or "out
// of memory after reading N bytes". A name holding a NUL is refused.
bool ReadRegularFile(const std::string& name, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                     std::string& error);

}  // namespace fxhost
