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

bool IsConsole(DWORD stream) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(stream), &mode) != 0;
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

UINT consoleCodePageBefore = 0;

void RestoreConsoleCodePage() {
    SetConsoleOutputCP(consoleCodePageBefore);
}

// Ctrl+C and closing the console end the program without its exit handlers: the code page
// is put back here first, and the system's handling goes on (FALSE).
BOOL WINAPI RestoreOnInterrupt(DWORD) {
    RestoreConsoleCodePage();
    return FALSE;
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

std::string ExecutableDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return ".";
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::string executable = Utf8FromUtf16(path);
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

void PrepareConsoleOutput() {
    if (!IsConsole(STD_OUTPUT_HANDLE) && !IsConsole(STD_ERROR_HANDLE)) return;
    consoleCodePageBefore = GetConsoleOutputCP();
    if (consoleCodePageBefore == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
    std::atexit(RestoreConsoleCodePage);
    SetConsoleCtrlHandler(RestoreOnInterrupt, TRUE);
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

bool ConsoleClosesWithProgram() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

bool StandardErrorIsTerminal() {
    return _isatty(2) != 0;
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
