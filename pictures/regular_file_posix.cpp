// Regular files on POSIX systems (and in WebAssembly, whose C library has the same calls):
// open with O_NONBLOCK, so that opening a FIFO never waits for a writer, then fstat on the
// opened descriptor, then read(2) until end of file or the cap.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "nul_in_name.h"
#include "regular_file.h"
#include "regular_file_reader.h"

namespace fxhost {

namespace {

const char* WhatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a FIFO (named pipe), not a regular file";
    if (S_ISCHR(mode)) return "is a character device, not a regular file";
    if (S_ISBLK(mode)) return "is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

bool ReadRegularFile(const std::string& name, uint64_t maxBytes, std::vector<uint8_t>& bytes,
                     std::string& error) {
    bytes.clear();
    if (const auto nul = NulPosition(name)) {
        error = NulMessage("the name", *nul);
        return false;
    }
    const Descriptor file(open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat status {};
    if (fstat(file.get(), &status) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = WhatItIs(status.st_mode);
        return false;
    }
    return ReadCapped(
        [&](uint8_t* into, size_t count, std::string& reason) -> int64_t {
            for (;;) {
                const ssize_t got = read(file.get(), into, count);
                if (got >= 0) return got;
                if (errno == EINTR) continue;
                reason = std::string("read error: ") + std::strerror(errno);
                return -1;
            }
        },
        maxBytes, bytes, error);
}

}  // namespace fxhost
