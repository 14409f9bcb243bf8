/*
 * Reads a command's numbers through ReadInt and keeps the written text beside each value, so that
 * what was typed can be compared with what the plug-in gets. ReadValue runs first and advances the
 * cursor; its ValueRead then goes to CheckWritten and CheckSeparator, which only append to the
 * caller's findings. A missing value yields no finding from either, and an odd terminator after a
 * value without digits is told by CheckWritten alone.
 */
#include "value_reading.h"

#include "check_text.h"

namespace fxcommands {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool HasDigits(const std::string& written) {
    for (const char c : written) {
        if (IsDigit(c)) return true;
    }
    return false;
}

// Whether the written digits lie outside the 32-bit range ReadInt gives (-2^31..2^31 - 1).
bool BeyondThirtyTwoBits(const std::string& written) {
    const bool negative = !written.empty() && written[0] == '-';
    // The negative side reaches one further: -2147483648 fits, 2147483648 does not.
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t magnitude = 0;
    for (const char c : written) {
        if (!IsDigit(c)) continue;
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
        // Stopping at the first excess keeps magnitude far from 64-bit overflow, however many
        // digits follow.
        if (magnitude > limit) return true;
    }
    return false;
}

std::string TerminatorHint(char terminator) {
    if (terminator == ' ' || terminator == '\t') return " (blanks are not skipped)";
    if (terminator == '+') return " ('+' is no sign)";
    return "";
}

// The digits as written, cut after the first 40 with the count, so that a finding stays one
// readable line however many digits the command holds.
std::string ShownDigits(const std::string& written) {
    constexpr size_t kShownDigits = 40;
    if (written.size() <= kShownDigits) return written;
    return written.substr(0, kShownDigits) + "... (" + std::to_string(written.size()) +
           " characters)";
}

}  // namespace

ValueRead ReadValue(ReadCursor& cursor, std::string_view text) {
    ValueRead read;
    // An exhausted cursor has no usable start, so the position becomes the end of the text and
    // missing stays true.
    if (cursor.exhausted) {
        ReadInt(cursor);
        read.position = static_cast<int32_t>(text.size());
        return read;
    }
    const char* start = cursor.next;
    read.missing = false;
    read.position = static_cast<int32_t>(start - text.data());
    read.value = ReadInt(cursor);
    read.terminator = cursor.terminator;
    // ReadInt has consumed the terminator too, hence the 1 taken off: for "12,5" next stands at
    // the 5, three past start, and written is "12".
    read.written.assign(start, static_cast<size_t>(cursor.next - 1 - start));
    return read;
}

std::string ValueLabel(int32_t number, const char* name) {
    return "value " + std::to_string(number) + " (" + name + ")";
}

void CheckWritten(const ValueRead& read, int32_t number, const char* name,
                  std::vector<Finding>& findings) {
    if (read.missing) return;
    const std::string label = ValueLabel(number, name);
    // A lone '-' lands here as well as an empty text.
    if (!HasDigits(read.written)) {
        std::string text = label + " has no digits";
        if (read.terminator != ',' && read.terminator != '\0') {
            text += " before " + Quoted(std::string_view(&read.terminator, 1));
        }
        findings.push_back(Finding{FindingKind::emptyValue, read.position, number, read.written, 0,
                                   text + ": read as 0" + TerminatorHint(read.terminator)});
        return;
    }
    if (!BeyondThirtyTwoBits(read.written)) return;
    const bool writtenNegative = read.written[0] == '-';
    std::string text = label + " " + ShownDigits(read.written) +
                       " is beyond 32 bits: the plug-in reads " + std::to_string(read.value);
    // 3000000000 wraps to -1294967296 and gets the note; 4294967297 wraps to 1 and does not. A
    // result of 0 has no sign to differ.
    if (writtenNegative != (read.value < 0) && read.value != 0) text += ", of the other sign";
    findings.push_back(
        Finding{FindingKind::wrapped, read.position, number, read.written, read.value, text});
}

void CheckSeparator(const ValueRead& read, int32_t number, const char* name,
                    std::vector<Finding>& findings) {
    if (read.missing || read.terminator == ',' || read.terminator == '\0') return;
    if (!HasDigits(read.written)) return;  // told with the empty value
    const std::string shown = Quoted(std::string_view(&read.terminator, 1));
    // The finding points at the terminator itself: a value "12" at position 2 puts it at 4.
    const int32_t at = read.position + static_cast<int32_t>(read.written.size());
    findings.push_back(Finding{FindingKind::oddSeparator, at, number, shown, read.value,
                               shown + " after " + ValueLabel(number, name) +
                                   " separates it from the next value, as a comma does" +
                                   TerminatorHint(read.terminator)});
}

}  // namespace fxcommands
