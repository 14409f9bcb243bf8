// Standard output and error on Windows. A console is written with WriteConsoleW, the text
// made UTF-16, because the console shows bytes in its own code page and msvcrt's printf
// converts them again on the way; a file or a pipe gets the UTF-8 bytes with CR LF line
// ends. Text that stdio still holds is flushed first, so that output keeps its order.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "console_text.h"

namespace fxhost {

namespace {

constexpr size_t kChunk = 8192;  // characters per WriteConsoleW call

HANDLE StreamHandle(ConsoleStream stream) {
    const HANDLE handle =
        GetStdHandle(stream == ConsoleStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

bool IsConsoleHandle(HANDLE handle) {
    DWORD mode = 0;
    return handle && GetConsoleMode(handle, &mode) != 0;
}

void WriteToConsole(HANDLE console, std::string_view utf8) {
    const std::u16string text = ConsoleCharacters(utf8);
    for (size_t start = 0; start < text.size(); start += kChunk) {
        const size_t count = std::min(kChunk, text.size() - start);
        DWORD written = 0;
        WriteConsoleW(console, reinterpret_cast<const wchar_t*>(text.data() + start),
                      static_cast<DWORD>(count), &written, nullptr);
    }
}

void WriteBytes(HANDLE file, std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size() + utf8.size() / 32);
    for (const char c : utf8) {
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    // A reader that went away (a closed pipe) makes the write fail; the run goes on.
    for (size_t start = 0; start < bytes.size();) {
        DWORD written = 0;
        const DWORD count = static_cast<DWORD>(std::min<size_t>(bytes.size() - start, 1 << 20));
        if (!WriteFile(file, bytes.data() + start, count, &written, nullptr) || written == 0)
            return;
        start += written;
    }
}

}  // namespace

void ConsoleWrite(ConsoleStream stream, std::string_view utf8) {
    std::fflush(stdout);
    std::fflush(stderr);
    const HANDLE handle = StreamHandle(stream);
    if (!handle || utf8.empty()) return;
    if (IsConsoleHandle(handle)) {
        WriteToConsole(handle, utf8);
    } else {
        WriteBytes(handle, utf8);
    }
}

bool ConsoleStreamIsTerminal(ConsoleStream stream) {
    return IsConsoleHandle(StreamHandle(stream));
}

bool ConsoleStreamIsSeen(ConsoleStream stream) {
    const HANDLE handle = StreamHandle(stream);
    return handle && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace fxhost
