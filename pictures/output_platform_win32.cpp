// A run's files on Windows: CreateFileW with CREATE_NEW (an existing name, a link included,
// is never opened) and the handle refused when it is a reparse point; WriteFile until every
// byte is written, FlushFileBuffers, then MoveFileExW with MOVEFILE_REPLACE_EXISTING. The
// file is removed through its own handle, or, once closed, only while its name still leads to
// the same file ID.
#include <windows.h>

#include <utility>

#include "output_platform.h"
#include "utf8_path.h"

namespace fxhost {

namespace {

// FormatMessageW allocates the text itself and puts its address in the pointer, which stays null
// on failure; LocalFree accepts null, so one path serves both. The trailing line break and full
// stop are cut so that the number can follow: on an English system code 5 gives "Access is denied
// (error 5)".
std::string SystemText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ' ||
                             wide.back() == L'.')) {
        wide.pop_back();
    }
    if (wide.empty()) return "error " + std::to_string(code);
    return Utf8FromUtf16(wide) + " (error " + std::to_string(code) + ")";
}

// The system's reason, in the words the previewer's messages use for a full disk and a file
// over the size limit.
std::string ReasonOf(DWORD code) {
    if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL) return "no space left on device";
    if (code == ERROR_FILE_TOO_LARGE) return "file too large";
    return SystemText(code);
}

// The value -1, which marks a closed file in handle_, is INVALID_HANDLE_VALUE as an integer.
HANDLE HandleOf(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The file ID joins two 32-bit halves: high 2 and low 5 give 0x200000005. The attributes are
// written only on success.
std::optional<FileIdentity> IdentityOf(HANDLE file, DWORD* attributes = nullptr) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file, &information)) return std::nullopt;
    if (attributes) *attributes = information.dwFileAttributes;
    return FileIdentity{information.dwVolumeSerialNumber,
                        uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow};
}

// Needs a handle opened with DELETE access. It acts on the opened file, whatever its name leads to
// by now; the caller still has to close the handle.
bool DeleteByHandle(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

bool WriteAll(HANDLE file, const uint8_t* bytes, size_t count, std::string& reason) {
    while (count > 0) {
        // WriteFile counts in 32 bits while count may be wider, so one call asks for at most 1
        // GiB; 2.5 GiB goes out as 1, 1 and 0.5 when each call takes all it is asked to.
        const DWORD ask = static_cast<DWORD>(std::min<size_t>(count, DWORD{1} << 30));
        DWORD wrote = 0;
        if (!WriteFile(file, bytes, ask, &wrote, nullptr) || wrote == 0) {
            // A write that takes no bytes ends the loop, which would otherwise spin forever; if no
            // error was set, it is reported as a full disk.
            reason = ReasonOf(wrote == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL
                                                                            : GetLastError());
            return false;
        }
        bytes += wrote;
        count -= wrote;
    }
    return true;
}

bool MoveTo(HANDLE file, int64_t offset, std::string& reason) {
    LARGE_INTEGER at;
    at.QuadPart = offset;
    if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return true;
    reason = ReasonOf(GetLastError());
    return false;
}

}  // namespace

std::optional<ExclusiveFile> ExclusiveFile::Create(const std::string& name, Failure& failure) {
    failure = Failure{};
    // DELETE access is what lets DeleteByHandle work later. Without FILE_SHARE_WRITE, nobody else
    // can open the file for writing while this handle is open.
    const HANDLE file = CreateFileW(Utf8Path(name).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // CreatePartFile tries another random name only when taken is set; any other failure ends
        // its loop at once.
        failure.taken = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
        failure.nameTooLong = code == ERROR_FILENAME_EXCED_RANGE;
        failure.reason = failure.nameTooLong ? "the name is too long" : ReasonOf(code);
        return std::nullopt;
    }
    DWORD attributes = 0;
    const std::optional<FileIdentity> identity = IdentityOf(file, &attributes);
    if (!identity || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        failure.taken = identity.has_value();
        failure.reason = identity ? "is a reparse point" : ReasonOf(GetLastError());
        DeleteByHandle(file);  // this call made it
        CloseHandle(file);
        return std::nullopt;
    }
    return ExclusiveFile(name, reinterpret_cast<intptr_t>(file), identity->device, identity->file);
}

// Removal comes before closing, since Remove works through the handle while there is one. After a
// successful rename gone_ is set, and the target is left alone.
ExclusiveFile::~ExclusiveFile() {
    if (!gone_) Remove();
    if (handle_ != -1) CloseHandle(HandleOf(handle_));
}

// gone_ is set before the attempt, so removal is tried once, whether it succeeds or not.
void ExclusiveFile::Remove() {
    gone_ = true;
    if (handle_ != -1) {
        DeleteByHandle(HandleOf(handle_));
        return;
    }
    // A link now standing at the name is opened itself, not followed, so its own ID is compared
    // and its target is never touched.
    const HANDLE file =
        CreateFileW(Utf8Path(name_).c_str(), DELETE | FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    // An identity that cannot be read is nullopt, which equals no FileIdentity, so in doubt the
    // file stays.
    if (IdentityOf(file) == FileIdentity{device_, file_}) DeleteByHandle(file);
    CloseHandle(file);
}

bool ExclusiveFile::Append(const uint8_t* bytes, size_t count, std::string& reason) {
    return WriteAll(HandleOf(handle_), bytes, count, reason);
}

// Append writes at the file pointer, so the pointer must return to where it was: after 100 bytes,
// overwriting 4 at offset 8 moves it 100, 8, 12, 100. After a failure it may stay elsewhere, but
// PartFile then refuses further writes.
bool ExclusiveFile::WriteAt(uint64_t offset, const uint8_t* bytes, size_t count,
                            std::string& reason) {
    const HANDLE file = HandleOf(handle_);
    LARGE_INTEGER end{};
    const LARGE_INTEGER zero{};
    // A move by zero from the current position only reports that position.
    if (!SetFilePointerEx(file, zero, &end, FILE_CURRENT)) {
        reason = ReasonOf(GetLastError());
        return false;
    }
    return MoveTo(file, int64_t(offset), reason) && WriteAll(file, bytes, count, reason) &&
           MoveTo(file, end.QuadPart, reason);
}

// handle_ becomes -1 first, so the destructor does not close it again and Remove goes by name from
// here on. The handle is closed even when the flush fails, and the error is read before
// CloseHandle can replace it.
bool ExclusiveFile::Complete(std::string& reason) {
    const HANDLE file = HandleOf(std::exchange(handle_, -1));
    const bool flushed = FlushFileBuffers(file) != 0;
    if (!flushed) reason = ReasonOf(GetLastError());
    CloseHandle(file);
    return flushed;
}

// PartFile::Commit calls Complete first, so the handle is closed by now. Without
// MOVEFILE_COPY_ALLOWED, a target on another volume is an error, not a copy.
bool ExclusiveFile::RenameTo(const std::string& target, std::string& reason) {
    if (MoveFileExW(Utf8Path(name_).c_str(), Utf8Path(target).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        gone_ = true;
        return true;
    }
    // Read before Remove, whose own system calls may change the last error.
    reason = ReasonOf(GetLastError());
    Remove();
    return false;
}

// Links are followed here, unlike in Remove, so two names leading to one file give equal
// identities. FILE_FLAG_BACKUP_SEMANTICS lets directories be opened too.
std::optional<FileIdentity> IdentifyFile(const std::string& name) {
    const HANDLE file = CreateFileW(Utf8Path(name).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<FileIdentity> identity = IdentityOf(file);
    CloseHandle(file);
    return identity;
}

// Devices and pipes are named in the "\\.\" space ("\\.\pipe\x", "\\.\COM1"); the device
// names of ordinary folders (CON, NUL) are refused with the name's other faults.
std::string WhyNotAFileToReplace(const std::string& name) {
    // Only the text is looked at and nothing is opened; an empty answer means no objection.
    const bool deviceSpace = name.starts_with("\\\\.\\") || name.starts_with("//./");
    return deviceSpace ? "is a device or a pipe, not a regular file" : std::string();
}

// An empty directory means the current folder, as FolderOf returns it. The figure is what the
// calling user may still use, which a quota can make less than the volume's free space.
std::optional<uint64_t> FreeBytesIn(const std::string& directory) {
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(Utf8Path(directory.empty() ? "." : directory).c_str(), &available,
                             nullptr, nullptr)) {
        return std::nullopt;
    }
    return available.QuadPart;
}

// FreshSuffix prints this as 8 hex digits, which a 32-bit process ID always fits: 4660 becomes
// 00001234.
uint64_t ProcessNumber() {
    return GetCurrentProcessId();
}

}  // namespace fxhost
