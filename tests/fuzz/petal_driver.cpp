/*
 * Decodes bytes into calls on a plug-in, makes them through runner_ and passes broken rules to
 * Fail. Step picks one operation at a time; Paint keeps its finished Draw in last_, and
 * RepaintUnchanged gives the same input again and compares the results. Calls other than Draw are
 * followed by Called(), which rules out that comparison until the next Paint. Finish belongs at
 * the end of a run, when the plug-in must hold no pictures.
 */
#include "petal_driver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <regex>

#include "failure.h"
#include "guarded_host.h"

namespace fuzzing {
namespace {

constexpr int32_t kSpriteOpacity = 255;

void CheckPicturesGivenBack(const char* after) {
    if (!Host().loaded.empty()) {
        Fail("%lu pictures from AllocDIB still held after %s",
             static_cast<unsigned long>(Host().loaded.size()), after);
    }
}

}  // namespace

std::string CheckedReport(const MessageOutcome& outcome) {
    // Without a NUL strnlen returns kAnswerBytes, so the check below fails instead of the scan
    // running past the answer.
    const size_t length = strnlen(outcome.answer.data(), kAnswerBytes);
    if (length >= kAnswerBytes)
        Fail("\"g\" wrote no NUL within %d bytes", static_cast<int>(kAnswerBytes));
    std::string report = outcome.answer.substr(0, length);
    // Five comma-separated integers, as in "s|1,1,0,0,-5"; regex_match must cover the whole
    // report, so text after the fifth fails too.
    static const std::regex kReportForm("s\\|(-?[0-9]+,){4}-?[0-9]+");
    if (!std::regex_match(report, kReportForm)) Fail("\"g\" wrote \"%s\"", report.c_str());
    return report;
}

void PetalDriver::Called() {
    hasLast_ = false;
    if (afterCall) afterCall();
}

void PetalDriver::SendCommand(const std::string& command) {
    const MessageOutcome outcome = runner_.Message(command);
    if (outcome.returned != 0) Fail("Message returned %d", outcome.returned);
    CheckPicturesGivenBack("Message");
    const char letter = command.empty() ? '\0' : command[0];
    if (letter == 'g') CheckedReport(outcome);
    if (letter == 'n' && (outcome.result == kUnwrittenResult || outcome.result < 0)) {
        Fail("\"n\" answered %d", outcome.result);
    }
    Called();
}

void PetalDriver::Tick(ByteSource& in) {
    const uint32_t ticks = 1 + in.Below(in.Flag() ? 64 : 4);
    for (uint32_t i = 0; i < ticks; ++i) {
        const int32_t answer = runner_.Timer();
        if (answer != 0 && answer != 1) Fail("Timer returned %d", answer);
        Called();
    }
}

void PetalDriver::Paint(ByteSource& in) {
    const ScreenSize screen = HostScreen(Host());
    const DrawRect rect = DecodeRect(in, screen);
    Host().opacity = kSpriteOpacity;
    if (!runner_.MayDraw(3 * static_cast<size_t>(screen.width) *
                         static_cast<size_t>(screen.height))) {
        SkipPicture(in);
        return;
    }
    DecodePicture(in, screen, picture_);
    runner_.Draw(picture_, rect, painting_);
    if (afterCall) afterCall();
    if (afterDraw) afterDraw(painting_);
    // Swapped only after the hooks have read painting_; the older painting's buffers go to the
    // next Draw and no pixels are copied.
    std::swap(last_, painting_);
    hasLast_ = true;
}

// With no Timer or Message call between, the same petals land in the same places.
void PetalDriver::RepaintUnchanged() {
    if (!hasLast_ || !runner_.MayDraw(last_.before.size())) return;
    runner_.Draw(last_.before, last_.rect, again_);
    const Painting& again = again_;
    // The hook is called directly because Called() would clear hasLast_; this way several repaints
    // in a row can be held against the same Draw.
    if (afterCall) afterCall();
    if (again.after != last_.after) Fail("a repeated Draw painted a different picture");
    if (again.renderCalls != last_.renderCalls || again.renderDigest != last_.renderDigest) {
        Fail("a repeated Draw asked for different sprites");
    }
}

namespace {

// Sent back, a report restores the settings it shows. Only a fresh plug-in reports an interval
// and a speed of 0, which an "s" raises to their minimum of 1.
std::string ExpectedAfterSendingBack(const std::string& report) {
    int32_t values[5] = {};
    std::sscanf(report.c_str(), "s|%d,%d,%d,%d,%d", &values[0], &values[1], &values[2], &values[3],
                &values[4]);
    // A report of "s|0,0,0,0,0" is thus expected back as "s|1,1,0,0,0"; the last three values must
    // return unchanged.
    values[0] = std::max(values[0], 1);
    values[1] = std::max(values[1], 1);
    char expected[kAnswerBytes];
    std::snprintf(expected, sizeof expected, "s|%d,%d,%d,%d,%d", values[0], values[1], values[2],
                  values[3], values[4]);
    return expected;
}

}  // namespace

void PetalDriver::RoundTripReport() {
    // Asks runner_ directly because SendCommand discards the report text.
    const std::string report = CheckedReport(runner_.Message("g"));
    Called();
    SendCommand(report);
    const std::string again = CheckedReport(runner_.Message("g"));
    Called();
    if (again != ExpectedAfterSendingBack(report)) {
        Fail("report \"%s\" sent back gave \"%s\"", report.c_str(), again.c_str());
    }
}

void PetalDriver::ChangeHost(ByteSource& in) {
    const HostChange change = DecodeHostChange(in, Host());
    // New answers alone make no call to the plug-in, so last_ stays comparable; a new screen is
    // announced through Initialize.
    if (!change.newScreen) return;
    if (runner_.Initialize(change.argument) == 0) Fail("Initialize returned 0");
    Called();
}

void PetalDriver::Step(ByteSource& in) {
    // Of the sixteen values, five send a command, three tick, three paint and the other five each
    // do one rarer operation; moving a boundary changes what existing inputs replay.
    const uint32_t operation = in.Below(16);
    if (operation < 5) {
        SendCommand(DecodeCommand(in, kPetalLetters, HostScreen(Host())));
    } else if (operation < 8) {
        Tick(in);
    } else if (operation < 11) {
        Paint(in);
    } else if (operation == 11) {
        RepaintUnchanged();
    } else if (operation == 12) {
        RoundTripReport();
    } else if (operation == 13) {
        if (runner_.Initialize(DecodeArgument(in, HostScreen(Host()))) == 0) {
            Fail("Initialize returned 0");
        }
        Called();
    } else if (operation == 14) {
        runner_.Finalize();
        CheckPicturesGivenBack("Finalize");
        Called();
    } else {
        ChangeHost(in);
    }
}

void PetalDriver::Finish() {
    // SendCommand checks for held pictures itself, so "x" alone must give them all back, before
    // Finalize gets a chance to.
    SendCommand("x");
    runner_.Finalize();
    CheckPicturesGivenBack("Finalize");
    Called();
}

}  // namespace fuzzing
