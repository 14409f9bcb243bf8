// The warnings of a run: faults that do not stop it (a picture AllocDIB cannot load, a name
// found only by ignoring case, a transparent petal sheet). Each is shown as it happens and
// kept, so that the end summary can repeat them and the exit status can tell of them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fxhost {

class Warnings {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Shows each warning, escaped, through sink as it comes; by default on standard error as
    // "warning: MESSAGE".
    explicit Warnings(Sink sink = nullptr);

    // Escapes the message for printing, shows it and keeps it.
    void Add(const std::string& message);

    const std::vector<std::string>& all() const { return messages_; }
    bool empty() const { return messages_.empty(); }

private:
    Sink sink_;
    std::vector<std::string> messages_;
};

// "warning: MESSAGE" on standard error, for a warning that has no run to collect it.
void ShowWarning(const std::string& message);

}  // namespace fxhost
