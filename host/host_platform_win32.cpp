// The host on Windows: LoadLibraryW and GetProcAddress, as the game engine loads plug-ins.
// Names are UTF-8 inside the host and UTF-16 at every system call, so that folders and files
// with any letters work whatever the system's code page is.
#include <windows.h>
// after windows.h, which it needs
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host_platform.h"
#include "plugin_loader.h"
#include "utf8_path.h"

namespace fxhost {

std::string PluginFileName(const std::string& name) {
    return name + ".dll";
}

namespace {

std::string Utf8FromWide(const wchar_t* text, size_t length) {
    return Utf8FromUtf16(std::wstring(text, length));
}

// The system's text for an error code. Its inserts are left unfilled (the system's own
// filling may read past what it was given); the "%1" of a load error stands for the file,
// whose name is put in by hand.
std::string SystemReason(DWORD code, const std::string& file) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = text ? Utf8FromWide(text, length) : std::string();
    LocalFree(text);
    for (size_t insert; (insert = reason.find("%1")) != std::string::npos;) {
        reason.replace(insert, 2, file);
    }
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    return reason.empty() ? "cannot load the library" : reason;
}

// "path: text (error N)", the path as Windows spells it.
std::string DescribeError(const std::string& path, DWORD code) {
    const std::string file = path.substr(path.find_last_of("\\/") + 1);
    return path + ": " + SystemReason(code, file) + " (error " + std::to_string(code) + ")";
}

std::string WindowsSpelling(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

bool IsDeviceName(const std::string& component) {
    std::string stem = component.substr(0, component.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* device : kDevices) {
        if (stem == device) return true;
    }
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

// Why Windows refuses this one component of a path as a name, or "".
std::string WhyNameIsRefused(const std::string& component) {
    if (component == "." || component == "..") return {};
    for (const unsigned char c : component) {
        if (c < 32) return "Windows allows no control character in the name '" + component + "'";
        if (std::string_view("<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos) {
            std::string refused = "Windows allows no ";
            refused += static_cast<char>(c);
            return refused + " in the name '" + component + "'";
        }
    }
    if (!IsUtf8(component)) {
        return "the name '" + component + "' is not UTF-8 text, which Windows names are made of";
    }
    if (IsDeviceName(component)) return "'" + component + "' is the name of a device";
    if (component.back() == '.' || component.back() == ' ') {
        return "Windows allows no name ending in a dot or a blank ('" + component + "')";
    }
    return {};
}

// The length of the path's drive (C:) or share (\\host\share) at its start; 0 for none.
size_t RootLength(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return 2;
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() < 3 || !separator(path[0]) || !separator(path[1])) return 0;
    size_t end = path.find_first_of("\\/", 2);
    if (end != std::string::npos) end = path.find_first_of("\\/", end + 1);
    return end == std::string::npos ? path.size() : end;
}

}  // namespace

void* OpenLibrary(const std::string& path, std::string& error) {
    const std::string windowsPath = WindowsSpelling(path);
    // The system's dialog box for a missing DLL would stall an unattended run.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE library = LoadLibraryW(Utf8Path(windowsPath).c_str());
    const DWORD code = GetLastError();
    SetErrorMode(previous);
    if (!library) error = DescribeError(windowsPath, code);
    return reinterpret_cast<void*>(library);
}

void* FindSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

// The name the library's export table was built under (its LIBRARY line), or "".
std::string LibraryOwnName(void* library) {
    const auto* base = static_cast<const uint8_t*>(library);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return {};
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE ||
        nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXPORT) {
        return {};
    }
    const IMAGE_DATA_DIRECTORY& entry =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (entry.VirtualAddress == 0 || entry.Size < sizeof(IMAGE_EXPORT_DIRECTORY)) return {};
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    if (exports->Name == 0 || exports->Name >= nt->OptionalHeader.SizeOfImage) return {};
    const char* name = reinterpret_cast<const char*>(base + exports->Name);
    return std::string(name, strnlen(name, nt->OptionalHeader.SizeOfImage - exports->Name));
}

std::string LibraryVersion(void* library) {
    const auto module = static_cast<HMODULE>(library);
    // Resource 1 of type 16: VS_VERSION_INFO of RT_VERSION, whose macros are the narrow kind.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    const DWORD size = found ? SizeofResource(module, found) : 0;
    // The block starts with three 16-bit fields and the key "VS_VERSION_INFO"; the fixed
    // file information follows on the next 32-bit boundary.
    const size_t fixedAt = (6 + sizeof(L"VS_VERSION_INFO") + 3) & ~size_t{3};
    if (!bytes || size < fixedAt + sizeof(VS_FIXEDFILEINFO)) return {};
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, bytes + fixedAt, sizeof fixed);
    if (fixed.dwSignature != 0xFEEF04BD) return {};
    char version[32];
    const unsigned build = LOWORD(fixed.dwFileVersionLS);
    std::snprintf(version, sizeof version, build ? "%u.%u.%u.%u" : "%u.%u.%u",
                  HIWORD(fixed.dwFileVersionMS), LOWORD(fixed.dwFileVersionMS),
                  HIWORD(fixed.dwFileVersionLS), build);
    return version;
}

namespace {

// The file a module was loaded from (null: the program's own), as UTF-8; "" on failure.
std::string ModuleFileName(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return Utf8FromUtf16(path);
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::string LibraryPath(void* library) {
    return ModuleFileName(static_cast<HMODULE>(library));
}

std::string ExecutableDirectory() {
    const std::string executable = ModuleFileName(nullptr);
    if (executable.empty()) return ".";
    const size_t slash = executable.find_last_of("\\/");
    return slash == std::string::npos ? "." : executable.substr(0, slash);
}

std::vector<std::string> CommandLineArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(Utf8FromWide(wide[i], size_t(lstrlenW(wide[i]))));
    LocalFree(wide);
    return arguments;
}

namespace {

bool HandleUsable(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A stream the program was started without, given the console: its handle and stdio's file.
void ReopenOnConsole(DWORD stream, std::FILE* file, const wchar_t* device, const wchar_t* mode) {
    const HANDLE handle =
        CreateFileW(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    SetStdHandle(stream, handle);
    _wfreopen(device, mode, file);
}

// A window program started from a console gets no handles to it: it takes its parent's
// console for the streams that are not redirected. Started by Explorer there is none.
void AttachToParentConsole() {
    const bool input = HandleUsable(STD_INPUT_HANDLE);
    const bool output = HandleUsable(STD_OUTPUT_HANDLE);
    const bool error = HandleUsable(STD_ERROR_HANDLE);
    if (output && error) return;
    if (!GetConsoleWindow() && !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!input) ReopenOnConsole(STD_INPUT_HANDLE, stdin, L"CONIN$", L"r");
    if (!output) ReopenOnConsole(STD_OUTPUT_HANDLE, stdout, L"CONOUT$", L"w");
    if (!error) ReopenOnConsole(STD_ERROR_HANDLE, stderr, L"CONOUT$", L"w");
}

}  // namespace

void PrepareConsoleOutput() {
    AttachToParentConsole();
}

namespace {

std::atomic<bool> interrupted{false};

// Ctrl+C and Ctrl+Break are noted, the first time; closing the console still ends the program.
BOOL WINAPI NoteInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    return !interrupted.exchange(true);
}

}  // namespace

void CatchInterrupts() {
    SetConsoleCtrlHandler(NoteInterrupt, TRUE);
}

bool InterruptRequested() {
    return interrupted;
}

void ShowFaultBox(const std::string& message) {
    MessageBoxW(nullptr, Utf16FromUtf8(message).c_str(), L"fxpreview", MB_OK | MB_ICONERROR);
}

int TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO console{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &console)) return 80;
    const int columns = console.srWindow.Right - console.srWindow.Left + 1;
    return columns > 0 ? columns : 80;
}

std::string WhyPathCannotBeCreated(const std::string& path) {
    const std::string_view longForm = "\\\\?\\";
    const std::string plain = path.starts_with(longForm) ? path.substr(longForm.size()) : path;
    const size_t root = RootLength(plain);
    if (root == 2) {
        const std::wstring drive = Utf8PathAsWritten(plain.substr(0, 2) + "\\").native();
        if (GetDriveTypeW(drive.c_str()) == DRIVE_NO_ROOT_DIR) {
            return "there is no drive " + plain.substr(0, 2);
        }
    }
    size_t start = root;
    while (start < plain.size()) {
        const size_t end = std::min(plain.find_first_of("\\/", start), plain.size());
        if (end > start) {
            const std::string refused = WhyNameIsRefused(plain.substr(start, end - start));
            if (!refused.empty()) return refused;
        }
        start = end + 1;
    }
    return {};
}

bool DirectoryIsWritable(const std::string& path) {
    return _waccess(Utf8Path(path).c_str(), 2) == 0;  // 2: write permission
}

int UsableProcessorCount() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        int count = 0;
        for (; process != 0; process &= process - 1) ++count;
        return count;
    }
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return std::max<int>(1, static_cast<int>(info.dwNumberOfProcessors));
}

}  // namespace fxhost
