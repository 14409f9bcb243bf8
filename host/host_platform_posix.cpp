// The host on POSIX systems: dlopen and dlsym, /proc/self/exe, isatty, access, signals.
#include <dlfcn.h>
#include <link.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <thread>

#include "host_platform.h"
#include "plugin_loader.h"

namespace fxhost {

std::string PluginFileName(const std::string& name) {
    return "lib" + name + ".so";
}

void* OpenLibrary(const std::string& path, std::string& error) {
    // RTLD_LOCAL keeps each plug-in's symbols to itself; both bind the host's services
    // from the executable by name.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) error = dlerror();
    return library;
}

void* FindSymbol(void* library, const char* name) {
    return dlsym(library, name);
}

void CloseLibrary(void* library) {
    dlclose(library);
}

std::string LibraryOwnName(void* library) {
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_ld) return {};
    const char* strings = nullptr;
    ElfW(Xword) soname = 0;
    bool hasSoname = false;
    for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
        if (entry->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(entry->d_un.d_ptr);
        if (entry->d_tag == DT_SONAME) {
            soname = entry->d_un.d_val;
            hasSoname = true;
        }
    }
    if (!strings || !hasSoname) return {};
    // Where the loader leaves the dynamic section unrelocated, the address is the file's.
    if (reinterpret_cast<ElfW(Addr)>(strings) < map->l_addr) strings += map->l_addr;
    return std::string(strings + soname);
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareConsoleOutput() {}

namespace {

volatile sig_atomic_t interrupted = 0;

extern "C" void NoteInterrupt(int) {
    interrupted = 1;
}

}  // namespace

void CatchInterrupts() {
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    action.sa_flags = SA_RESETHAND;  // the second one ends the program
    sigemptyset(&action.sa_mask);
    // A program started to ignore interrupts (in the background, under nohup) goes on doing so.
    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    if (before.sa_handler != SIG_IGN) sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, nullptr, &before);
    if (before.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
}

bool InterruptRequested() {
    return interrupted != 0;
}

void ShowFaultBox(const std::string&) {}  // a terminal shows standard error

std::string LibraryVersion(void*) {
    return {};
}

std::string LibraryPath(void*) {
    return {};
}

std::string ExecutableDirectory() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    const std::string executable(path, static_cast<size_t>(length));
    const size_t slash = executable.rfind('/');
    return slash == std::string::npos ? "." : executable.substr(0, slash);
}

int TerminalColumns() {
    struct winsize size {};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

std::string WhyPathCannotBeCreated(const std::string&) {
    return {};  // any byte but NUL and "/" may be in a name
}

bool DirectoryIsWritable(const std::string& path) {
    return access(path.c_str(), W_OK | X_OK) == 0;
}

int UsableProcessorCount() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) return count;
    }
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace fxhost
