// Turns input bytes into the arguments of entry-point calls and into the host's answers:
// screen sizes, command strings of any shape, Initialize arguments, DrawRects, sprites and
// pictures. Every choice reads its own bytes, so a mutation changes one thing at a time,
// and the value 0 always selects the plainest choice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "byte_source.h"
#include "guarded_host.h"
#include "plugin_abi.h"

namespace fuzzing {

struct ScreenSize {
    int32_t width;
    int32_t height;
};

// 64 x 48 for 0; then sizes of 0, 1, tiny, odd, up to 4096 wide; then any size up to that.
ScreenSize DecodeScreen(ByteSource& in);

// Small numbers, edges of ranges and of the 32-bit range, sizes near the screen's, any value.
int32_t DecodeInt(ByteSource& in, const ScreenSize& screen);

// A command string: well formed with a letter from letters and a few values, or with values
// that are missing, extra, extreme, blank, signed oddly, thousands of digits long or file
// names; or any bytes at all. The text ends at its first NUL.
std::string DecodeCommand(ByteSource& in, std::string_view letters, const ScreenSize& screen);

// An Initialize argument: none (a null text), empty, a number, or any bytes.
std::optional<std::string> DecodeArgument(ByteSource& in, const ScreenSize& screen);

// A rectangle: the whole screen for 0, then edges near the screen's, inverted, empty or extreme.
DrawRect DecodeRect(ByteSource& in, const ScreenSize& screen);

// The sprites and pictures the host answers with: sizes of 0, negative, larger than the
// screen, 0 or negative cells; pictures empty, 1 x 1, wider or taller than the screen, with
// a black or coloured first pixel, or failing to load.
void DecodeHostAnswers(ByteSource& in, GuardedHost& host);

// Gives the host a new screen size, within its maxScreenPixels.
void DecodeHostScreen(ByteSource& in, GuardedHost& host);

// The host's screen size as the plug-ins will be told it.
ScreenSize HostScreen(const GuardedHost& host);

// A change of the host in the middle of an input: new answers, the other end of each block at
// its guard page, or a new screen. A new screen comes with the argument of the Initialize
// that the plug-in then runs again, since plug-ins ask for the size only there.
struct HostChange {
    bool newScreen;
    std::optional<std::string> argument;
};
HostChange DecodeHostChange(ByteSource& in, GuardedHost& host);

// The start of every input: the screen, which end of each block touches its guard page, and
// the host's answers.
void DecodeHost(ByteSource& in, GuardedHost& host);

}  // namespace fuzzing
