// The host on Windows: LoadLibraryA and GetProcAddress, as the game engine loads plug-ins.
#include <io.h>
#include <windows.h>

#include "host_platform.h"
#include "plugin_loader.h"

namespace fxhost {

std::string PluginFileName(const std::string& name) {
    return name + ".dll";
}

void* OpenLibrary(const std::string& path, std::string& error) {
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library) error = "LoadLibraryA failed with error " + std::to_string(GetLastError());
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
