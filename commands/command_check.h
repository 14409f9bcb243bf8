// The one checker of command strings: what a plug-in will make of a command, told before it
// is sent. The previewer prints each finding as a warning and the studio page shows it as a
// note; neither changes the command, which the plug-in still gets as written.
//
// The checker reads a command with the plug-ins' own ReadInt, so that what it reports as
// read is what the plug-in reads. It needs no screen, no pictures and no platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fxcommands {

enum class FindingKind {
    emptyCommand,       // no letter at all: the plug-in ignores it
    unknownLetter,      // a letter the plug-in does not know: ignored
    wrongCase,          // an upper-case form of a known letter: ignored, letters compare exactly
    cutAtNul,           // a NUL inside the text: the plug-in sees only what comes before it
    ignoredText,        // text beyond the values the letter takes: ignored
    missingValues,      // values the text ends before: read as 0
    emptyValue,         // a value without digits: read as 0
    oddSeparator,       // a character other than a comma separating two values
    wrapped,            // digits beyond the 32-bit range: the value read differs from the written
    countsAsAnother,    // a value that acts as another (an interval of 0 acts as 1)
    outOfRange,         // a value outside the range the plug-in's page documents
    tooStrongTogether,  // values that are each in range but overflow together
    takenAsFile,        // a picture given by digits alone, read as a file name beside file names
    fullWidth,          // a full-width form of an ASCII character, as an input method types it
    undeclaredSprite,   // a sprite number no sprite line declares: the plug-in shows nothing
};

struct Finding {
    FindingKind kind;
    int32_t position;     // byte offset in the command of what the finding is about
    int32_t value;        // the value's number, from 1; 0 when the finding is about no one value
    std::string written;  // the value (or text) as written
    int32_t read;         // the value as the plug-in reads it (0 when not about a value)
    std::string text;     // one line saying it: printable ASCII and valid UTF-8, other bytes
                          // as \xNN
};

// The sprite numbers the scene declares (its sprite lines), when known: a sprite number the
// command names that is not among them is reported.
using DeclaredSprites = std::vector<int32_t>;

// The plug-ins the checker knows: "fallpetal", "agedfilm".
bool IsCheckedPlugin(std::string_view plugin);

// Every finding on the command, in the order of the text; empty for a command the plug-in
// takes as meant and for a plug-in the checker does not know.
// With declared sprites, also every sprite number the command uses that none of them is.
std::vector<Finding> CheckCommand(std::string_view plugin, std::string_view command,
                                  const DeclaredSprites* declared = nullptr);

// Every finding on the argument text a plug-in's Initialize gets (a scene's plugin line): read
// as the plug-in reads it, with the same findings a command's value gets.
std::vector<Finding> CheckArgument(std::string_view plugin, std::string_view argument);

// The picture files the command has the plug-in load through AllocDIB, as it names them
// (fallpetal's "i" with file names); none for any other command.
std::vector<std::string> PictureFiles(std::string_view plugin, std::string_view command);

}  // namespace fxcommands
