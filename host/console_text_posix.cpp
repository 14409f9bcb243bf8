// Standard output and error on POSIX: the UTF-8 bytes, through stdio (so that text written
// with printf elsewhere keeps its order).
#include <unistd.h>

#include <cstdio>

#include "console_text.h"

namespace fxhost {

namespace {

std::FILE* StreamFile(ConsoleStream stream) {
    return stream == ConsoleStream::kOutput ? stdout : stderr;
}

}  // namespace

void ConsoleWrite(ConsoleStream stream, std::string_view utf8) {
    std::FILE* file = StreamFile(stream);
    std::fwrite(utf8.data(), 1, utf8.size(), file);
    std::fflush(file);
}

bool ConsoleStreamIsTerminal(ConsoleStream stream) {
    return isatty(stream == ConsoleStream::kOutput ? STDOUT_FILENO : STDERR_FILENO) != 0;
}

bool ConsoleStreamIsSeen(ConsoleStream) {
    return true;
}

}  // namespace fxhost
