// peak_memory COMMAND [ARGUMENTS...]: runs the command and then prints "peak memory: N KiB",
// the command's peak resident set, on standard error; exits with its status. A process that
// was started from a large one counts that one's resident set as its own, so the tests
// measure fxpreview through this small program rather than directly from the test process.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: peak_memory COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) return 127;
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return 127;
    std::fflush(stdout);
    std::fprintf(stderr, "peak memory: %ld KiB\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
