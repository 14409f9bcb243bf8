// The host's only face of the operating system: library loading, the executable's place and
// the terminal. One implementation file per platform (host_platform_posix.cpp,
// host_platform_win32.cpp); nothing else in the host includes a platform header.
#pragma once

#include <string>

namespace fxhost {

// Opens a shared library by path; null on failure, with the platform's reason in error.
void* OpenLibrary(const std::string& path, std::string& error);

// An exported symbol by exact name, or null.
void* FindSymbol(void* library, const char* name);

void CloseLibrary(void* library);

// True when standard error is a terminal, where a progress bar may redraw its line.
bool StandardErrorIsTerminal();

// True when this process may create files in the directory.
bool DirectoryIsWritable(const std::string& path);

}  // namespace fxhost
