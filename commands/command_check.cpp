/*
 * Turns a command into a list of findings by looking up the plug-in's rules, then the rule of the
 * first letter, whose shape decides which check reads the rest. The checks append to one shared
 * vector, so the order of the calls is the order of the findings. Values are read one after
 * another through a single cursor into the text, and what follows the last value is judged from
 * where that cursor stopped. PictureFiles goes through the same lookup but returns file names
 * instead of findings.
 */
#include "command_check.h"

#include "check_text.h"
#include "command_letters.h"
#include "picture_pairs_check.h"
#include "read_int.h"
#include "value_reading.h"

namespace fxcommands {

namespace {

std::string LetterText(char letter) {
    // The view points at the by-value parameter, which is gone after the return; Quoted hands back
    // a string of its own.
    return Quoted(std::string_view(&letter, 1));
}

std::string KnownLetters(const PluginRules& rules) {
    if (rules.letters.size() == 1) {
        return "its only letter: " + std::string(1, rules.letters.front().letter);
    }
    std::string list = "its letters:";
    for (const LetterRule& rule : rules.letters) list += std::string(" ") + rule.letter;
    return list;
}

// Expects a letter without a rule. An upper-case letter whose lower-case form has a rule gets the
// wrongCase finding; any other character, such as a digit or a capital unknown in both cases, is
// an unknownLetter. A lower of 0 stands for "not a capital".
void CheckLetter(const PluginRules& rules, char letter, std::vector<Finding>& findings) {
    const std::string name(rules.name);
    const char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : 0;
    if (lower != 0 && RuleFor(rules, lower) != nullptr) {
        findings.push_back(Finding{FindingKind::wrongCase, 0, 0, std::string(1, letter), 0,
                                   LetterText(letter) + " is no " + name +
                                       " command: letters compare exactly, so it is ignored "
                                       "(the command is " +
                                       LetterText(lower) + ", lower case)"});
        return;
    }
    findings.push_back(Finding{FindingKind::unknownLetter, 0, 0, std::string(1, letter), 0,
                               LetterText(letter) + " is no " + name + " command (" +
                                   KnownLetters(rules) + "): it is ignored"});
}

// Character 1 is never read: a digit or sign there is lost from the first value.
void CheckSeparatorPlace(const std::string& text, std::vector<Finding>& findings) {
    if (text.size() < 2) return;
    const char c = text[1];
    // In "x12" the 1 sits in the separator's place, so the first value starts at the 2.
    if (!((c >= '0' && c <= '9') || c == '-')) return;
    findings.push_back(Finding{FindingKind::oddSeparator, 1, 0, std::string(1, c), 0,
                               "character 2, " + Quoted(std::string_view(&c, 1)) +
                                   ", is the separator after the letter and never read: the "
                                   "values start after it"});
}

std::string RangeText(const ValueRule& rule) {
    if (rule.high == kHighest) return std::to_string(rule.low) + " or more";
    return std::to_string(rule.low) + ".." + std::to_string(rule.high);
}

void CheckRange(const ValueRule& rule, const ValueRead& read, int32_t number,
                std::vector<Finding>& findings) {
    const int32_t v = read.value;
    const std::string head = ValueLabel(number, rule.name) + " " + std::to_string(v);
    // Values from actsAsLowFrom up to just below low work as another value and get lowNote instead
    // of a range warning. With low 1 and actsAsLowFrom 0, a 0 ends here and a -1 goes on to
    // belowNote. Returning keeps it to one finding per value.
    if (v < rule.low && v >= rule.actsAsLowFrom) {
        findings.push_back(Finding{FindingKind::countsAsAnother, read.position, number,
                                   read.written, v, head + " " + rule.lowNote});
        return;
    }
    const char* note = v < rule.low ? rule.belowNote : v > rule.high ? rule.aboveNote : nullptr;
    // A rule without a note for that side lets the value pass silently, as does a value within
    // low..high, both ends included.
    if (note == nullptr) return;
    findings.push_back(Finding{FindingKind::outOfRange, read.position, number, read.written, v,
                               head + " is outside " + RangeText(rule) + ": " + note});
}

void ReportMissing(const LetterRule& rule, size_t first, std::vector<Finding>& findings,
                   int32_t position) {
    const size_t count = rule.values.size();
    // first is an index from 0, and first equal to count means nothing is missing. Of three
    // values, first 1 gives "values 2 to 3 (...) are missing" and first 2 gives "value 3 (...) is
    // missing".
    if (first >= count) return;
    std::string names;
    for (size_t i = first; i < count; ++i) {
        names += std::string(i == first ? "" : ", ") + rule.values[i].name;
    }
    const std::string which = first + 1 == count
                                  ? "value " + std::to_string(count) + " (" + names + ") is"
                                  : "values " + std::to_string(first + 1) + " to " +
                                        std::to_string(count) + " (" + names + ") are";
    findings.push_back(Finding{FindingKind::missingValues, position,
                               static_cast<int32_t>(first + 1), "", 0,
                               which + " missing: " + rule.missingMeans});
}

// What the text holds beyond the letter's values; a single comma at the end is harmless.
void CheckRest(const ValueRead& last, const ReadCursor& cursor, const std::string& text,
               const std::string& what, std::vector<Finding>& findings) {
    if (last.missing || cursor.exhausted) return;
    // The cursor has already stepped past the character that ended the last value, so one back is
    // where the rest begins: after a last value of 5 in "5,7" the rest is ",7".
    const size_t at = static_cast<size_t>(cursor.next - 1 - text.c_str());
    const std::string rest = text.substr(at);
    if (rest == ",") return;
    findings.push_back(Finding{FindingKind::ignoredText, static_cast<int32_t>(at), 0, rest, 0,
                               Quoted(rest) + " after " + what + " is ignored"});
}

void CheckValues(const LetterRule& rule, const std::string& text, std::vector<Finding>& findings) {
    CheckSeparatorPlace(text, findings);
    // The cursor points into text's own buffer, and CheckRest subtracts text.c_str() from it, so
    // text must stay unchanged until then.
    ReadCursor cursor = ArgumentCursor(text.c_str());
    std::vector<int32_t> values;
    size_t firstMissing = rule.values.size();
    ValueRead last;
    for (size_t i = 0; i < rule.values.size(); ++i) {
        const ValueRule& value = rule.values[i];
        const int32_t number = static_cast<int32_t>(i + 1);
        last = ReadValue(cursor, text);
        // Missing values are stored too, so that values has one entry per rule and together can
        // index it by position.
        values.push_back(last.value);
        if (last.missing) {
            if (firstMissing == rule.values.size()) firstMissing = i;
            continue;
        }
        CheckWritten(last, number, value.name, findings);
        // What follows the last value is no separator between values and is left to CheckRest.
        if (i + 1 < rule.values.size() && !cursor.exhausted) {
            CheckSeparator(last, number, value.name, findings);
        }
        CheckRange(value, last, number, findings);
    }
    // firstMissing above 0 means the first value was really there, which also keeps front() off an
    // empty vector when the letter's rule lists no values.
    const bool shortForm = rule.shortFormAllowed != nullptr && firstMissing > 0 &&
                           rule.shortFormAllowed(values.front());
    if (!shortForm) ReportMissing(rule, firstMissing, findings, static_cast<int32_t>(text.size()));
    CheckRest(last, cursor, text,
              "the " + std::to_string(rule.values.size()) + " values of " + LetterText(rule.letter),
              findings);
    if (rule.together != nullptr) rule.together(values, findings);
}

void CheckNoValues(const LetterRule& rule, const std::string& text,
                   std::vector<Finding>& findings) {
    // The letter and one character after it pass without a finding; the rest counts from byte 2.
    if (text.size() <= 2) return;
    const std::string rest = text.substr(2);
    findings.push_back(
        Finding{FindingKind::ignoredText, 2, 0, rest, 0,
                Quoted(rest) + " is ignored: " + LetterText(rule.letter) + " takes no values"});
}

void CheckCutAtNul(std::string_view command, std::vector<Finding>& findings) {
    const size_t nul = command.find('\0');
    if (nul == std::string_view::npos) return;
    const std::string rest(command.substr(nul + 1));
    // position counts from 0 and the message from 1: a NUL after two characters has position 2 and
    // is called byte 3.
    findings.push_back(Finding{FindingKind::cutAtNul, static_cast<int32_t>(nul), 0, rest, 0,
                               "a NUL at byte " + std::to_string(nul + 1) +
                                   " ends the command: the plug-in never sees " + Quoted(rest)});
}

}  // namespace

std::vector<std::string> PictureFiles(std::string_view plugin, std::string_view command) {
    const std::string text(command.substr(0, command.find('\0')));
    const PluginRules* rules = RulesFor(plugin);
    if (rules == nullptr || text.empty()) return {};
    const LetterRule* rule = RuleFor(*rules, text[0]);
    if (rule == nullptr || rule->shape != LetterShape::pictures) return {};
    return PictureFilesOf(text);
}

bool IsCheckedPlugin(std::string_view plugin) {
    return RulesFor(plugin) != nullptr;
}

// An unknown plug-in gives an empty list, just like a command without findings; IsCheckedPlugin
// tells the two apart.
std::vector<Finding> CheckCommand(std::string_view plugin, std::string_view command) {
    std::vector<Finding> findings;
    const PluginRules* rules = RulesFor(plugin);
    if (rules == nullptr) return findings;
    // The plug-in gets a C text: it ends at the first NUL.
    const std::string text(command.substr(0, command.find('\0')));
    if (text.empty()) {
        findings.push_back(
            Finding{FindingKind::emptyCommand, 0, 0, "", 0, "an empty command is ignored"});
    } else if (const LetterRule* rule = RuleFor(*rules, text[0]); rule == nullptr) {
        CheckLetter(*rules, text[0], findings);
    } else if (rule->shape == LetterShape::values) {
        CheckValues(*rule, text, findings);
    } else if (rule->shape == LetterShape::pictures) {
        CheckPicturePairs(text, findings);
    } else {
        CheckNoValues(*rule, text, findings);
    }
    // Takes the whole command, since text already ends before the NUL. A command that starts with
    // a NUL gets both emptyCommand and this finding.
    CheckCutAtNul(command, findings);
    return findings;
}

}  // namespace fxcommands
