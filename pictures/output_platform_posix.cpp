// A run's files on POSIX systems (and in WebAssembly, whose C library has the same calls):
// open(2) with O_CREAT | O_EXCL | O_NOFOLLOW, write(2) until every byte is written, fsync(2)
// and rename(2); the file is removed only while its name still leads to it (fstat and lstat
// agree). SIGXFSZ is ignored where the previewer runs, so a size limit is a write error here.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "output_platform.h"

namespace fxhost {

namespace {

// The system's reason, in the words the previewer's messages use for a full disk and a file
// over the size limit.
std::string ReasonOf(int error) {
    if (error == ENOSPC) return "no space left on device";
    if (error == EFBIG) return "file too large";
#ifdef EDQUOT
    if (error == EDQUOT) return "disk quota exceeded";
#endif
    return std::strerror(error);
}

bool WriteAll(int fd, const uint8_t* bytes, size_t count, off_t* at, std::string& reason) {
    while (count > 0) {
        const ssize_t wrote = at ? pwrite(fd, bytes, count, *at) : write(fd, bytes, count);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            reason = ReasonOf(wrote < 0 ? errno : ENOSPC);
            return false;
        }
        bytes += wrote;
        count -= static_cast<size_t>(wrote);
        if (at) *at += wrote;
    }
    return true;
}

const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "is a FIFO (named pipe), not a regular file";
    if (S_ISCHR(mode)) return "is a character device, not a regular file";
    if (S_ISBLK(mode)) return "is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

}  // namespace

std::optional<ExclusiveFile> ExclusiveFile::Create(const std::string& name, Failure& failure) {
    failure = Failure{};
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        failure.taken = errno == EEXIST || errno == ELOOP;
        failure.nameTooLong = errno == ENAMETOOLONG;
        failure.reason = ReasonOf(errno);
        return std::nullopt;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        failure.reason = ReasonOf(errno);
        close(fd);
        unlink(name.c_str());  // just made by this call, exclusively
        return std::nullopt;
    }
    return ExclusiveFile(name, fd, uint64_t(status.st_dev), uint64_t(status.st_ino));
}

ExclusiveFile::~ExclusiveFile() {
    if (handle_ >= 0) close(static_cast<int>(handle_));
    if (!gone_) Remove();
}

void ExclusiveFile::Remove() {
    gone_ = true;
    struct stat status {};
    if (lstat(name_.c_str(), &status) != 0) return;
    if (uint64_t(status.st_dev) == device_ && uint64_t(status.st_ino) == file_) {
        unlink(name_.c_str());
    }
}

bool ExclusiveFile::Append(const uint8_t* bytes, size_t count, std::string& reason) {
    return WriteAll(static_cast<int>(handle_), bytes, count, nullptr, reason);
}

bool ExclusiveFile::WriteAt(uint64_t offset, const uint8_t* bytes, size_t count,
                            std::string& reason) {
    off_t at = static_cast<off_t>(offset);
    return WriteAll(static_cast<int>(handle_), bytes, count, &at, reason);
}

bool ExclusiveFile::Complete(std::string& reason) {
    const int fd = static_cast<int>(std::exchange(handle_, -1));
    const bool synced = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    if (!synced) reason = ReasonOf(errno);
    if (close(fd) != 0 && synced) {
        reason = ReasonOf(errno);
        return false;
    }
    return synced;
}

bool ExclusiveFile::RenameTo(const std::string& target, std::string& reason) {
    if (std::rename(name_.c_str(), target.c_str()) == 0) {
        gone_ = true;
        return true;
    }
    reason = ReasonOf(errno);
    Remove();
    return false;
}

std::optional<FileIdentity> IdentifyFile(const std::string& name) {
    struct stat status {};
    if (stat(name.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{uint64_t(status.st_dev), uint64_t(status.st_ino)};
}

std::string WhyNotAFileToReplace(const std::string& name) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0) return {};
    const mode_t mode = status.st_mode;
    if (S_ISREG(mode) || S_ISLNK(mode) || S_ISDIR(mode)) return {};
    return KindOf(mode);
}

std::optional<uint64_t> FreeBytesIn(const std::string& directory) {
    struct statvfs space {};
    if (statvfs(directory.empty() ? "." : directory.c_str(), &space) != 0) return std::nullopt;
    return uint64_t(space.f_bavail) * uint64_t(space.f_frsize);
}

uint64_t ProcessNumber() {
    return uint64_t(getpid());
}

}  // namespace fxhost
