/*
 * Chooses calls from the input bytes and checks their results against a small model of the
 * plug-in: whether the effect is on, whether paints can be replayed, and whether a tick came
 * before the last painting. A Step runs one operation, which may make several calls or none.
 * Initialize, Message and Timer drop the last painting, so RepaintUnchanged compares only paints
 * with none of these between them.
 */
#include "film_driver.h"

#include "failure.h"
#include "guarded_host.h"
#include "read_int.h"

namespace fuzzing {
namespace {

constexpr int32_t kDustOpacity = 192;

}  // namespace

void FilmDriver::Called() {
    hasLast_ = false;
    if (afterCall) afterCall();
}

void FilmDriver::Initialize(const std::optional<std::string>& argument) {
    const int32_t answer = runner_.Initialize(argument);
    if (answer != 256) Fail("Initialize returned %d", answer);
    ReadCursor cursor = CursorAt(argument ? argument->c_str() : nullptr);
    replays_ = ReadInt(cursor) == 0;
    Called();
}

// Whether an "s" switches the effect on is settled by its first value alone.
void FilmDriver::SendCommand(const std::string& command) {
    const MessageOutcome outcome = runner_.Message(command);
    if (outcome.returned != 0) Fail("Message returned %d", outcome.returned);
    // A first value of 0 counts as on and -1 as off; other commands and Initialize leave the
    // expectation alone.
    if (!command.empty() && command[0] == 's') {
        ReadCursor cursor = ArgumentCursor(command.c_str());
        effectOn_ = ReadInt(cursor) >= 0;
    }
    Called();
}

void FilmDriver::Tick(ByteSource& in) {
    const uint32_t ticks = 1 + in.Below(in.Flag() ? 64 : 4);
    for (uint32_t i = 0; i < ticks; ++i) {
        const int32_t answer = runner_.Timer();
        if (answer != 1) Fail("Timer returned %d", answer);
        ticked_ = true;
        Called();
    }
}

void FilmDriver::Paint(ByteSource& in) {
    const ScreenSize screen = HostScreen(Host());
    const DrawRect rect = DecodeRect(in, screen);
    Host().opacity = kDustOpacity;
    // Over the budget the picture's bytes are still read, so later operations decode the same, and
    // the last painting and a pending tick stay as they were.
    if (!runner_.MayDraw(3 * static_cast<size_t>(screen.width) *
                         static_cast<size_t>(screen.height))) {
        SkipPicture(in);
        return;
    }
    DecodePicture(in, screen, picture_);
    runner_.Draw(picture_, rect, painting_);
    if (afterCall) afterCall();
    if (!effectOn_ && (painting_.after != painting_.before || painting_.renderCalls != 0)) {
        Fail("a Draw with the effect off changed the picture");
    }
    if (afterDraw) afterDraw(painting_);
    // afterDraw has to run before the swap, which leaves an older painting in painting_.
    std::swap(last_, painting_);
    hasLast_ = true;
    lastPaintingTicked_ = ticked_;
    ticked_ = false;
}

// Goes past Called(), which would drop the last painting that later repaints still need.
void FilmDriver::Repaint(Painting& into) {
    runner_.Draw(last_.before, last_.rect, into);
    if (afterCall) afterCall();
}

// Without a tick between them two paints of the same picture make the same frame.
void FilmDriver::RepaintUnchanged() {
    if (!hasLast_ || !replays_ || !runner_.MayDraw(2 * last_.before.size())) return;
    // The first paint after a tick is not used as the reference: it is painted once more and that
    // result takes its place, hence the room for two Draws asked for above.
    if (lastPaintingTicked_) {
        Repaint(again_);
        std::swap(last_, again_);
        lastPaintingTicked_ = false;
    }
    Repaint(again_);
    if (again_.after != last_.after) Fail("a paint without a tick made a new picture");
    if (again_.renderCalls != last_.renderCalls || again_.renderDigest != last_.renderDigest) {
        Fail("a paint without a tick put the dust elsewhere");
    }
}

void FilmDriver::ChangeHost(ByteSource& in) {
    const HostChange change = DecodeHostChange(in, Host());
    // Other changes keep the last painting, so later repaints are still compared with it.
    if (change.newScreen) Initialize(change.argument);
}

void FilmDriver::Step(ByteSource& in) {
    const uint32_t operation = in.Below(16);
    if (operation < 5) {
        SendCommand(DecodeCommand(in, kFilmLetters, HostScreen(Host())));
    } else if (operation < 8) {
        Tick(in);
    } else if (operation < 12) {
        Paint(in);
    } else if (operation < 14) {
        RepaintUnchanged();
    } else if (operation == 14) {
        Initialize(DecodeArgument(in, HostScreen(Host())));
    } else {
        ChangeHost(in);
    }
}

}  // namespace fuzzing
