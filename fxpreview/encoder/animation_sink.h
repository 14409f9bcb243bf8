// Where an animated WebP's bytes go while its frames are written: memory, or a file, so that
// a long animation is streamed to disk instead of piling up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "part_file.h"

namespace fxhost {

class AnimationSink {
public:
    virtual ~AnimationSink() = default;
    // Appends bytes at the end; false once anything failed.
    virtual bool Append(const uint8_t* bytes, size_t count) = 0;
    // Overwrites bytes already appended, at offset from the start.
    virtual bool Overwrite(uint64_t offset, const uint8_t* bytes, size_t count) = 0;
    // Completes the bytes (a file is flushed and closed); false when anything failed.
    virtual bool Close() = 0;
};

class MemorySink final : public AnimationSink {
public:
    bool Append(const uint8_t* bytes, size_t count) override;
    bool Overwrite(uint64_t offset, const uint8_t* bytes, size_t count) override;
    bool Close() override { return true; }
    std::vector<uint8_t> bytes;
};

// A run's part file, which says itself why a write failed; closing completes it (its bytes on
// the disk), renaming it into place is its owner's.
class FileSink final : public AnimationSink {
public:
    explicit FileSink(PartFile& file) : file_(file) {}
    bool Append(const uint8_t* bytes, size_t count) override;
    bool Overwrite(uint64_t offset, const uint8_t* bytes, size_t count) override;
    bool Close() override;

private:
    PartFile& file_;
};

}  // namespace fxhost
