// The system calls behind the files a run writes, one implementation per platform
// (output_platform_posix.cpp, output_platform_win32.cpp): a file made only by this process,
// never through a link and never over a file that is there; what a path is before anything is
// written to it; which file a name leads to; and the free space where it goes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace fxhost {

// A file this process created: written, completed, then renamed into place or removed. Only
// the file it created is ever renamed or removed, by what it is, not by its name alone.
class ExclusiveFile {
public:
    struct Failure {
        std::string reason;        // the system's
        bool taken = false;        // something is there under the name, a link included
        bool nameTooLong = false;  // the name is too long for the file system
    };
    // Creates the UTF-8 name as a new, empty file; fails (nullopt) when anything is there
    // already, a link included.
    static std::optional<ExclusiveFile> Create(const std::string& name, Failure& failure);
    ExclusiveFile(ExclusiveFile&& other) noexcept
        : name_(std::move(other.name_)),
          handle_(std::exchange(other.handle_, -1)),
          device_(other.device_),
          file_(other.file_),
          gone_(std::exchange(other.gone_, true)) {}
    ExclusiveFile& operator=(ExclusiveFile&&) = delete;
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;
    ~ExclusiveFile();  // removes the file unless it was renamed

    // Writes all bytes at the end; false with the reason on failure.
    bool Append(const uint8_t* bytes, size_t count, std::string& reason);
    // Writes bytes at offset, within what was written; false with the reason on failure.
    bool WriteAt(uint64_t offset, const uint8_t* bytes, size_t count, std::string& reason);
    // Puts the bytes on the disk and closes the file; false with the reason on failure.
    bool Complete(std::string& reason);
    // Replaces target with the completed file at once: a reader sees the old file or the new
    // one, never a part. False with the reason on failure; the file is then removed.
    bool RenameTo(const std::string& target, std::string& reason);

private:
    ExclusiveFile(std::string name, intptr_t handle, uint64_t device, uint64_t file)
        : name_(std::move(name)), handle_(handle), device_(device), file_(file) {}
    void Remove();

    std::string name_;
    intptr_t handle_;  // -1 once closed
    uint64_t device_;  // what the file is, to remove no other file of its name
    uint64_t file_;
    bool gone_ = false;
};

// What a file is, as the system identifies it: device and inode, or on Windows the volume
// serial number and the file ID.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The file the UTF-8 name leads to, through links; nullopt when there is none.
std::optional<FileIdentity> IdentifyFile(const std::string& name);

// Why the name cannot be replaced by a file: "" when nothing is there, or a regular file, a
// link or a directory (which the output check names itself); otherwise what it is ("is a FIFO
// (named pipe), not a regular file", "is a character device, not a regular file", ...).
std::string WhyNotAFileToReplace(const std::string& name);

// The bytes this process may still write on the disk of the directory; nullopt when the
// system does not say.
std::optional<uint64_t> FreeBytesIn(const std::string& directory);

// This process's number, for names that are its own.
uint64_t ProcessNumber();

}  // namespace fxhost
