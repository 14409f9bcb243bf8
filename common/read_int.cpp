/*
 * Walks a text one integer at a time: the cursor remembers where the last ReadInt stopped, so
 * successive calls return successive values.
 */
#include "read_int.h"

ReadCursor CursorAt(const char* text) {
    return ReadCursor{text, text == nullptr, '\0'};
}

ReadCursor ArgumentCursor(const char* command) {
    if (command == nullptr || command[0] == '\0' || command[1] == '\0') {
        return ReadCursor{nullptr, true, '\0'};
    }
    return CursorAt(command + 2);
}

int32_t ReadInt(ReadCursor& cursor) {
    if (cursor.exhausted) {
        cursor.terminator = '\0';
        return 0;
    }
    bool negative = false;
    if (*cursor.next == '-') {
        negative = true;
        ++cursor.next;
    }
    uint32_t value = 0;  // unsigned, so that overflow wraps modulo 2^32 as intended
    for (;;) {
        // The ending character is stepped over too: "12,-5" gives 12, then -5, then 0 on every
        // later call.
        const char c = *cursor.next++;
        if (c >= '0' && c <= '9') {
            value = value * 10u + static_cast<uint32_t>(c - '0');
            continue;
        }
        cursor.terminator = c;
        // next now points past the NUL, so this flag must stop further reads.
        cursor.exhausted = (c == '\0');
        break;
    }
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}
