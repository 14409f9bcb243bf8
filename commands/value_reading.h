// One value of a command read as the plug-in reads it, with the text it was written as, and
// the findings about how it was written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command_check.h"
#include "read_int.h"

namespace fxcommands {

struct ValueRead {
    bool missing = true;   // the text had ended before this value
    int32_t value = 0;     // as ReadInt gives it
    int32_t position = 0;  // where its text starts in the command
    std::string written;   // its text, without the character that ended it
    char terminator = '\0';
};

// Reads one value at the cursor with ReadInt; text is the command the cursor reads.
ValueRead ReadValue(ReadCursor& cursor, std::string_view text);

// "value 2 (speed)".
std::string ValueLabel(int32_t number, const char* name);

// An empty value (read as 0) and digits beyond 32 bits (read wrapped).
void CheckWritten(const ValueRead& read, int32_t number, const char* name,
                  std::vector<Finding>& findings);

// A character other than a comma that ended the value and so separates it from the next.
void CheckSeparator(const ValueRead& read, int32_t number, const char* name,
                    std::vector<Finding>& findings);

}  // namespace fxcommands
