// The read loop behind ReadRegularFile and the tools' reads of standard input: whatever the
// source, the bytes are counted as they arrive, and the read stops at the cap, not at a size
// asked beforehand (a device or a pipe has none).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fxhost {

// Reads up to count bytes into `into`; answers how many (0 at the end) or -1 with reason.
using ReadSome = std::function<int64_t(uint8_t* into, size_t count, std::string& reason)>;

// Calls read until it answers 0, appending to bytes. False, with bytes emptied and error set,
// when read fails, when more than maxBytes arrive ("larger than N bytes"), or when memory
// runs out ("out of memory after reading N bytes").
bool ReadCapped(const ReadSome& read, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                std::string& error);

}  // namespace fxhost
