// The decimal reader shared by both plug-ins, and the cursor it advances.
#pragma once

#include <cstdint>

// A position within a NUL-terminated text. Once the NUL that ends the text has been
// consumed, the cursor is exhausted: every further read yields 0 and touches no memory.
struct ReadCursor {
    const char* next;  // the next character to read; meaningless once exhausted
    bool exhausted;    // the text's NUL has been consumed (or there was no text)
    char terminator;   // the character that ended the last value read ('\0' at the end)
};

// A cursor at the first character of text; a null text gives an exhausted cursor.
ReadCursor CursorAt(const char* text);

// A cursor at a command's arguments, character 2. A command of one letter (or none) has no
// arguments: its cursor is exhausted without reading past the NUL.
ReadCursor ArgumentCursor(const char* command);

// Reads one decimal integer: an optional leading '-', then digits, ended by the first other
// character, which is consumed. Values wrap modulo 2^32; no digits give 0.
int32_t ReadInt(ReadCursor& cursor);
