/*
 * Escapes each warning once and shows it, either straight on standard error or through a Warnings
 * object, which keeps the same escaped line it passes to its sink.
 */
#include "warnings.h"

#include <cstdio>

#include "message_text.h"

namespace fxhost {

namespace {

void PrintWarningLine(const std::string& escaped) {
    std::fprintf(stderr, "warning: %s\n", escaped.c_str());
    std::fflush(stderr);
}

}  // namespace

void ShowWarning(const std::string& message) {
    PrintWarningLine(EscapeForMessage(message));
}

Warnings::Warnings(Sink sink) : sink_(sink ? std::move(sink) : Sink(PrintWarningLine)) {}

void Warnings::Add(const std::string& message) {
    messages_.push_back(EscapeForMessage(message));
    sink_(messages_.back());
}

}  // namespace fxhost
