// The host's only face of the operating system: library loading, the executable's place and
// the terminal. One implementation file per platform (host_platform_posix.cpp,
// host_platform_win32.cpp); nothing else in the host includes a platform header.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

// Opens a shared library by path; null on failure, with the platform's reason in error.
void* OpenLibrary(const std::string& path, std::string& error);

// An exported symbol by exact name, or null.
void* FindSymbol(void* library, const char* name);

void CloseLibrary(void* library);

// The name a library was built under, as its binary records it: the export table's name on
// Windows ("fallpetal.dll"), the SONAME on POSIX ("libfallpetal.so"); "" when it has none.
std::string LibraryOwnName(void* library);

// The program's arguments after its name, as UTF-8: on Windows from the UTF-16 command line,
// whatever the code page; elsewhere argv as it is.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Makes a console show the UTF-8 text the program prints (on Windows: the console's output
// code page is UTF-8 while the program runs, and is put back at its end). Redirected output
// is UTF-8 bytes on every system.
void PrepareConsoleOutput();

// Has Ctrl+C (and on POSIX a request to terminate) noted instead of ending the program at
// once, so that a run can stop between ticks and remove what it had begun to write; a second
// Ctrl+C ends it at once. A reader that goes away (a closed pipe) makes writes to it fail
// instead of ending the program.
void CatchInterrupts();

// True once an interrupt has been noted since CatchInterrupts.
bool InterruptRequested();

// True when the program's console window was opened for it alone and closes when it ends:
// on Windows, when it was started from Explorer rather than from a command prompt.
bool ConsoleClosesWithProgram();

// True when standard error is a terminal, where a progress bar may redraw its line.
bool StandardErrorIsTerminal();

// Why no file of this path can ever be made on this system ("" when it can be): on Windows a
// name with a character it refuses (< > : " | ? * or a control character), a device name
// (CON, NUL, COM1, ...), or a name ending in a dot or a blank.
std::string WhyPathCannotBeCreated(const std::string& path);

// True when this process may create files in the directory.
bool DirectoryIsWritable(const std::string& path);

// The processors this process may run on, at least 1: those of its CPU affinity (as taskset
// or a job's limits set it), not every processor of the machine.
int UsableProcessorCount();

}  // namespace fxhost
