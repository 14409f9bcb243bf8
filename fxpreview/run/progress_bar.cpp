/*
 * Counts the steps of a run and turns the count, the clock and the bytes written into one line of
 * text. Advance decides whether a line is due, Draw sends it out and Line composes it, cutting it
 * to fit a terminal by display columns rather than bytes. The drawn_ flag tells whether the
 * terminal's cursor stands on a bar, and Clear, Finish and the destructor act on it. Output passes
 * through the face's writer and time through the clock, so both can be replaced.
 */
#include "progress_bar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "host_platform.h"
#include "run_budget.h"

namespace fxhost {

namespace {

constexpr int kBarWidth = 30;
// The fewest columns a shortened label is given; with less room, Line drops the bar or the label
// instead.
constexpr int kShortestLabel = 8;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void WriteToStandardError(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    // A terminal line ends without a newline, so it is flushed to show at once.
    std::fflush(stderr);
}

// The code point starting at text[i] and its length in bytes; a byte that starts no valid
// sequence counts as itself.
uint32_t CodePointAt(const std::string& text, size_t i, size_t& length) {
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the text is taken as a single byte, so the reads below stay
    // inside the string.
    if (i + length > text.size()) length = 1;
    if (length == 1) return lead;
    // The shift leaves the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // The bytes E2 80 A6 give 2, then 0x80, then 0x2026.
    uint32_t point = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) point = point << 6 | (byte(i + k) & 0x3F);
    return point;
}

int ColumnsOf(uint32_t point) {
    if ((point >= 0x300 && point < 0x370) || (point >= 0x200B && point <= 0x200F)) return 0;
    const bool wide =
        (point >= 0x1100 && point <= 0x115F) || (point >= 0x2E80 && point <= 0xA4CF) ||
        (point >= 0xAC00 && point <= 0xD7A3) || (point >= 0xF900 && point <= 0xFAFF) ||
        (point >= 0xFE30 && point <= 0xFE4F) || (point >= 0xFF00 && point <= 0xFF60) ||
        (point >= 0xFFE0 && point <= 0xFFE6) || point >= 0x20000;
    return wide ? 2 : 1;
}

// text cut to at most columns, at a character's boundary, "…" marking the cut.
std::string FitTo(const std::string& text, int columns) {
    if (TerminalWidthOf(text) <= columns) return text;
    std::string cut;
    int used = 0;
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        const int width = ColumnsOf(CodePointAt(text, i, length));
        // One column is kept for the ellipsis: "preview" in 5 columns becomes "prev" and the mark.
        // A wide character that does not fit whole is left out, so the result can be a column
        // short.
        if (used + width > columns - 1) break;
        cut.append(text, i, length);
        used += width;
    }
    return columns > 0 ? cut + "\u2026" : std::string();
}

std::string TimeLeft(double seconds) {
    // Rounded up before the unit is chosen, so 0.2 shows as 1 s and 59.4 as "1 min 00 s left".
    // 3725 seconds give "1 h 02 min left".
    const long whole = std::lround(std::ceil(seconds));
    char text[48];
    if (whole < 60) {
        std::snprintf(text, sizeof text, "%ld s left", whole);
    } else if (whole < 3600) {
        std::snprintf(text, sizeof text, "%ld min %02ld s left", whole / 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld h %02ld min left", whole / 3600, whole / 60 % 60);
    }
    return text;
}

}  // namespace

int TerminalWidthOf(const std::string& text) {
    int columns = 0;
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        columns += ColumnsOf(CodePointAt(text, i, length));
    }
    return columns;
}

ProgressBar::Face ProgressBar::StandardError() {
    Face face;
    face.terminal = StandardErrorIsTerminal();
    face.columns = face.terminal ? TerminalColumns() : 80;
    face.write = WriteToStandardError;
    return face;
}

// A total below 1 becomes 1, as Line and Advance divide by it. The initializers follow the order
// of the fields: clock_ must be set before start_ calls it.
ProgressBar::ProgressBar(std::string label, int32_t total, Clock clock, Face face)
    : label_(std::move(label)),
      total_(total > 0 ? total : 1),
      clock_(clock ? std::move(clock) : Clock(SteadySeconds)),
      face_(std::move(face)),
      start_(clock_()),
      lastLine_(start_) {
    if (!face_.write) face_.write = WriteToStandardError;
}

ProgressBar::~ProgressBar() {
    if (drawn_) face_.write("\n");
}

void ProgressBar::Advance(uint64_t bytesWritten) {
    ++done_;
    bytes_ = bytesWritten;
    const double now = clock_();
    if (face_.terminal) {
        // The first and the last step are drawn whatever the time, so a short run still shows a
        // bar and a finished one shows 100%.
        if (done_ >= total_ || !everDrawn_ || now - lastLine_ >= kRedrawInterval) Draw(now);
        return;
    }
    // A quarter is passed when the whole part of done * 4 / total changes: with 10 steps, at steps
    // 3, 5, 8 and 10. The 64-bit products cannot overflow.
    const bool quarter = int64_t{done_} * 4 / total_ != int64_t{done_ - 1} * 4 / total_;
    if (quarter || now - lastLine_ >= kLogInterval) Draw(now);
}

std::string ProgressBar::Line(double now) const {
    // Rounded down, so 199 of 200 steps show 99% and 100% waits for the last step.
    const int percent = static_cast<int>(int64_t{done_} * 100 / total_);
    // A blank, then the percentage right-aligned in three columns.
    std::string figures(percent < 10 ? 3 : percent < 100 ? 2 : 1, ' ');
    figures.append(std::to_string(percent)).append("% ").append(std::to_string(done_));
    figures.append("/").append(std::to_string(total_));
    if (done_ < total_ && done_ > 0) {
        // The average time per step so far, times the steps left: 10 of 40 steps in 5 seconds
        // leave 15 seconds.
        figures += ", " + TimeLeft((now - start_) / done_ * (total_ - done_));
    }
    if (bytes_ > 0) figures += ", " + ApproximateBytes(bytes_);
    // Rounded down as well: 10 of 40 steps fill 7 of the 30 places. The blanks below rely on done_
    // not passing total_.
    const int filled = static_cast<int>(int64_t{done_} * kBarWidth / total_);
    const std::string bar = " [" + std::string(size_t(filled), '#') +
                            std::string(size_t(kBarWidth - filled), ' ') + "]";
    std::string label = label_;
    if (label.size() < 12) label.resize(12, ' ');
    if (!face_.terminal) return label + bar + figures;
    // The last column is left free: writing there makes some terminals wrap the line.
    const int room = std::max(face_.columns - 1, 1);
    const int fixed = TerminalWidthOf(figures);
    // Parts are given up in turn as room shrinks. With a 12-column label, the 33-column bar and 22
    // columns of figures, 67 columns hold everything, 63 to 66 shorten the label, 30 to 62 drop
    // the bar, and fewer leave the figures alone.
    if (TerminalWidthOf(label) + TerminalWidthOf(bar) + fixed <= room) return label + bar + figures;
    if (kShortestLabel + TerminalWidthOf(bar) + fixed <= room) {
        return FitTo(label, room - TerminalWidthOf(bar) - fixed) + bar + figures;
    }
    if (kShortestLabel + fixed <= room) return FitTo(label, room - fixed) + figures;
    return FitTo(figures.substr(figures.find_first_not_of(' ')), room);
}

void ProgressBar::Draw(double now) {
    lastLine_ = now;
    const std::string line = Line(now);
    if (!face_.terminal) {
        face_.write(line + "\n");
        return;
    }
    // Blanks to the end of the room take away what a longer line before left.
    const int room = std::max(face_.columns - 1, 1);
    const int rest = std::max(room - TerminalWidthOf(line), 0);
    face_.write("\r" + line + std::string(size_t(rest), ' '));
    drawn_ = true;
    everDrawn_ = true;
}

// Overwrites the bar with blanks and returns to the line's start, so the next output begins there.
// With drawn_ off, the destructor adds no newline.
void ProgressBar::Clear() {
    if (!face_.terminal || !drawn_) return;
    std::string blank(1, '\r');
    blank.append(size_t(std::max(face_.columns - 1, 1)), ' ').push_back('\r');
    face_.write(blank);
    drawn_ = false;
}

void ProgressBar::Finish() {
    if (face_.terminal && drawn_) face_.write("\n");
    // Keeps the destructor from ending the line a second time.
    drawn_ = false;
}

}  // namespace fxhost
