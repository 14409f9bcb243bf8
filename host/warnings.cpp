#include "warnings.h"

#include <cstdio>

#include "message_text.h"

namespace fxhost {

void ShowWarning(const std::string& message) {
    std::fprintf(stderr, "warning: %s\n", EscapeForMessage(message).c_str());
    std::fflush(stderr);
}

Warnings::Warnings(Sink sink) : sink_(std::move(sink)) {}

void Warnings::Add(const std::string& message) {
    const std::string escaped = EscapeForMessage(message);
    messages_.push_back(escaped);
    if (sink_) {
        sink_(escaped);
    } else {
        std::fprintf(stderr, "warning: %s\n", escaped.c_str());
        std::fflush(stderr);
    }
}

}  // namespace fxhost
