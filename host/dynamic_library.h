// The platform's library loading, behind three calls; one implementation file per platform
// (plugin_loader_posix.cpp, plugin_loader_win32.cpp).
#pragma once

#include <string>

namespace fxhost {

// Opens a shared library by path; null on failure, with the platform's reason in error.
void* OpenLibrary(const std::string& path, std::string& error);

// An exported symbol by exact name, or null.
void* FindSymbol(void* library, const char* name);

void CloseLibrary(void* library);

}  // namespace fxhost
