// Regular files on Windows: the UTF-8 name opened through the wide C runtime call, then the
// opened handle examined with _fstat64 (a pipe, the console or another device is refused),
// then read until end of file or the cap. Opening a named pipe does not wait on Windows.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "nul_in_name.h"
#include "regular_file.h"
#include "regular_file_reader.h"
#include "utf8_path.h"

namespace fxhost {

namespace {

const char* WhatItIs(unsigned short mode) {
    if ((mode & _S_IFMT) == _S_IFDIR) return "is a directory";
    if ((mode & _S_IFMT) == _S_IFIFO) return "is a pipe, not a regular file";
    if ((mode & _S_IFMT) == _S_IFCHR) return "is a device, not a regular file";
    return "is not a regular file";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) _close(fd_);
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
    const Descriptor file(_wopen(Utf8Path(name).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
    if (file.get() < 0) {
        // A directory cannot be opened as a file on Windows; say so rather than "denied".
        error = errno == EACCES && std::filesystem::is_directory(Utf8Path(name))
                    ? "is a directory"
                    : std::strerror(errno);
        return false;
    }
    struct _stat64 status {};
    if (_fstat64(file.get(), &status) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if ((status.st_mode & _S_IFMT) != _S_IFREG) {
        error = WhatItIs(status.st_mode);
        return false;
    }
    return ReadCapped(
        [&](uint8_t* into, size_t count, std::string& reason) -> int64_t {
            const int got = _read(file.get(), into, static_cast<unsigned>(count));
            if (got < 0) reason = std::string("read error: ") + std::strerror(errno);
            return got;
        },
        maxBytes, bytes, error);
}

}  // namespace fxhost
