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

// The version a library's version resource gives its file ("1.2.1"; a fourth number only
// when it is not 0), and the full path the library was loaded from, as the system spells it;
// "" for a library without a version resource, and for every library on POSIX, which has none.
std::string LibraryVersion(void* library);
std::string LibraryPath(void* library);

// The program's arguments after its name, as UTF-8: on Windows from the UTF-16 command line,
// whatever the code page; elsewhere argv as it is.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Readies standard output and error before anything is printed. On Windows the program is a
// window program: started from a console (cmd), it writes to that console, each stream that
// is redirected keeps its file or pipe, and started without either (a double-click) it has
// no console at all. The console's code page is left as it is: console_text.h writes the
// console UTF-16.
void PrepareConsoleOutput();

// Has Ctrl+C (and on POSIX a request to terminate, SIGTERM, and the terminal closing, SIGHUP)
// noted instead of ending the program at once, so that a run can stop within its tick and
// remove what it had begun to write; a second one ends it at once. A reader that goes away (a
// closed pipe) makes writes to it fail instead of ending the program, and so does a file-size
// limit (SIGXFSZ) for writes to a file.
void CatchInterrupts();

// True once an interrupt has been noted since CatchInterrupts.
bool InterruptRequested();

// Shows a fault in a message box, for a program whose standard error no one sees (on Windows:
// started by a double-click or a drop, with no console); elsewhere does nothing.
void ShowFaultBox(const std::string& message);

// The width of standard error's terminal or console in columns; 80 when it does not say.
int TerminalColumns();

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
