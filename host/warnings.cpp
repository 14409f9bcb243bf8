/*
 * Escapes each warning once, before it is kept or shown, so sinks receive printable text.
 */
#include "warnings.h"

#include "console_text.h"
#include "message_text.h"

namespace fxhost {

namespace {

void PrintWarningLine(const std::string& escaped) {
    ConsoleWrite(ConsoleStream::kError, "warning: " + escaped + "\n");
}

}  // namespace

void ShowWarning(const std::string& message) {
    PrintWarningLine(EscapeForMessage(message));
}

// An empty sink is replaced here, so Add can call sink_ without testing it.
Warnings::Warnings(Sink sink) : sink_(sink ? std::move(sink) : Sink(PrintWarningLine)) {}

void Warnings::Add(const std::string& message) {
    messages_.push_back(EscapeForMessage(message));
    sink_(messages_.back());
}

}  // namespace fxhost
