// The one way the programs put text on standard output and standard error. Text inside the
// programs is UTF-8; where it goes decides its form:
// - a Windows console gets it as UTF-16 through WriteConsoleW, so that accented and Japanese
//   letters show whatever the console's code page is;
// - a file, a pipe or a POSIX terminal gets the UTF-8 bytes as they are (on Windows with CR LF
//   line ends, as Windows programs write text).
// Every message, summary, answer, warning and progress line goes through ConsoleWrite; text
// printed by other means could come out garbled on a Windows console. One implementation file
// per platform (console_text_posix.cpp, console_text_win32.cpp).
#pragma once

#include <string>
#include <string_view>

namespace fxhost {

enum class ConsoleStream { kOutput, kError };

// Writes the UTF-8 text, as it is, to the stream, and flushes it; bytes that are not UTF-8
// reach a Windows console as U+FFFD. A stream that goes nowhere (a program started without a
// console or a redirection) takes the text and drops it.
void ConsoleWrite(ConsoleStream stream, std::string_view utf8);

// printf into a string, then ConsoleWrite.
[[gnu::format(printf, 2, 3)]] void ConsolePrint(ConsoleStream stream, const char* format, ...);

// True when the stream is a console or terminal (where a progress bar may redraw its line),
// false for a file, a pipe or nothing.
bool ConsoleStreamIsTerminal(ConsoleStream stream);

// True when the stream goes somewhere a person or a file sees: false for a program started
// without a console and without a redirection (a double-click on a Windows program).
bool ConsoleStreamIsSeen(ConsoleStream stream);

// The characters a console shows for the UTF-8 text: what ConsoleWrite hands WriteConsoleW on
// Windows (LF as CR LF), for the tests.
std::u16string ConsoleCharacters(std::string_view utf8);

}  // namespace fxhost
