// Where an animated WebP's bytes go while its frames are written: memory, or a file, so that
// a long animation is streamed to disk instead of piling up.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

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

// A file created (or emptied) at path, a UTF-8 name.
class FileSink final : public AnimationSink {
public:
    explicit FileSink(const std::string& path);
    bool Append(const uint8_t* bytes, size_t count) override;
    bool Overwrite(uint64_t offset, const uint8_t* bytes, size_t count) override;
    bool Close() override;

private:
    std::ofstream out_;
};

}  // namespace fxhost
