// The host on Windows: LoadLibraryA and GetProcAddress, as the game engine loads plug-ins.
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "host_platform.h"
#include "plugin_loader.h"

namespace fxhost {

std::string PluginFileName(const std::string& name) {
    return name + ".dll";
}

namespace {

// The system's text for an error code, as "path: text (error N)".
std::string DescribeError(const std::string& path, DWORD code) {
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
    std::string reason(text, length);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    if (reason.empty()) reason = "cannot load the library";
    return path + ": " + reason + " (error " + std::to_string(code) + ")";
}

}  // namespace

void* OpenLibrary(const std::string& path, std::string& error) {
    // Spelled as Windows spells paths, in the loader's call and in the message.
    std::string windowsPath = path;
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    // The system's dialog box for a missing DLL would stall an unattended run.
    const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE library = LoadLibraryA(windowsPath.c_str());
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

std::string ExecutableDirectory() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return ".";
    const std::string executable(path, length);
    const size_t slash = executable.find_last_of("\\/");
    return slash == std::string::npos ? "." : executable.substr(0, slash);
}

bool StandardErrorIsTerminal() {
    return _isatty(2) != 0;
}

bool DirectoryIsWritable(const std::string& path) {
    return _access(path.c_str(), 2) == 0;  // 2: write permission
}

}  // namespace fxhost
