/*
 * Prints the formatted message after a fixed prefix and flushes it before aborting, so the text
 * isn't lost.
 */
#include "failure.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace fuzzing {

void Fail(const char* format, ...) {
    std::fputs("property broken: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzzing
