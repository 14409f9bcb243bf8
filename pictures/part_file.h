// One output file of a run, written under a name of its own beside its target and put into
// place only when it is whole. The name ("NAME.<process>-<random>.part" in the target's
// folder, both numbers in 8 hex digits) is new for every run and made exclusively, so that two runs
// on one output each write their own file, and a link or a file that another planted there is never
// opened, emptied or removed. Messages name the target and its folder, never the part file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "output_platform.h"

namespace fxhost {

// How much longer a part file's name is than its target's.
inline constexpr size_t kPartSuffixBytes = 23;

// The folder a path's file goes into, as written ("" for the current folder).
std::string FolderOf(const std::string& path);

// "cannot write 'out/a.webp' in folder 'out': no space left on device".
std::string CannotWriteMessage(const std::string& target, const std::string& reason);

// Creates a part file for target under a fresh name (partName); nullopt with the failure of
// the last name tried. A target holding a NUL is refused (std::runtime_error) before any call.
std::optional<ExclusiveFile> CreatePartFile(const std::string& target, std::string& partName,
                                            ExclusiveFile::Failure& failure);

class PartFile {
public:
    // Creates target's part file; throws std::runtime_error naming target, its folder and the
    // reason when it cannot.
    explicit PartFile(std::string target);

    const std::string& target() const { return target_; }
    const std::string& partName() const { return partName_; }
    uint64_t size() const { return size_; }  // bytes appended

    // Appends bytes; false once anything failed, with failure() saying why.
    bool Append(const uint8_t* bytes, size_t count);
    // Overwrites bytes already appended, at offset from the start.
    bool Overwrite(uint64_t offset, const uint8_t* bytes, size_t count);
    // Puts the bytes on the disk and closes the file; false once anything failed.
    bool Complete();
    // Completes the file if need be and renames it into place at once; throws
    // std::runtime_error (failure()) when it cannot. Until then the destructor removes it.
    void Commit();

    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

private:
    bool Fail(const std::string& reason);

    std::string target_;
    std::string partName_;
    std::optional<ExclusiveFile> file_;
    uint64_t size_ = 0;
    bool completed_ = false;
    std::string failure_;
};

}  // namespace fxhost
