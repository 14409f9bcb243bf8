/*
 * Checks a command text against the rules of its plug-in and describes each problem as a Finding.
 * CheckCommand cuts the text at the first NUL, looks up the rule for its first character and
 * branches on the rule's shape; for values, one ReadCursor moves through the text while the checks
 * of form, range, missing values and leftover text share what it read. The full-width step comes
 * last because it filters the findings gathered before it. Positions in findings count bytes from
 * 0, while value numbers count from 1, with 0 where no single value is meant.
 */
#include "command_check.h"

#include <algorithm>
#include <memory>

#include "check_text.h"
#include "command_letters.h"
#include "full_width_check.h"
#include "picture_pairs_check.h"
#include "read_int.h"
#include "value_reading.h"

namespace fxcommands {

namespace {

std::string LetterText(char letter) {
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

// The first character of the text as the finding shows it: a valid UTF-8 character whole.
std::string FirstCharacter(std::string_view text) {
    const Utf8Character c = CharacterAt(text, 0);
    return std::string(text.substr(0, c.length == 0 ? 1 : c.length));
}

// Expects a non-empty text whose first character has no rule. A capital whose lower-case form has
// a rule gets the more helpful wrongCase finding; everything else is reported as unknown with the
// list of letters.
void CheckLetter(const PluginRules& rules, std::string_view text, std::vector<Finding>& findings) {
    const char letter = text[0];
    const std::string name(rules.name);
    // 0 stands for "not an ASCII capital", so the lookup below is skipped for it.
    const char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : 0;
    if (lower != 0 && RuleFor(rules, lower) != nullptr) {
        findings.push_back(Finding{FindingKind::wrongCase, 0, 0, std::string(1, letter), 0,
                                   LetterText(letter) + " is no " + name +
                                       " command: letters compare exactly, so it is ignored "
                                       "(the command is " +
                                       LetterText(lower) + ", lower case)"});
        return;
    }
    const std::string character = FirstCharacter(text);
    findings.push_back(Finding{FindingKind::unknownLetter, 0, 0, character, 0,
                               Quoted(character) + " is no " + name + " command (" +
                                   KnownLetters(rules) + "): it is ignored"});
}

// Character 1 is never read: a digit or sign there is lost from the first value.
void CheckSeparatorPlace(std::string_view text, std::vector<Finding>& findings) {
    if (text.size() < 2) return;
    const char c = text[1];
    // Other characters in this place pass without a finding, since nothing of a value is lost with
    // them. In "s4,2" the 4 is reported.
    if (!((c >= '0' && c <= '9') || c == '-')) return;
    findings.push_back(Finding{FindingKind::oddSeparator, 1, 0, std::string(1, c), 0,
                               "character 2, " + Quoted(std::string_view(&c, 1)) +
                                   ", is the separator after the letter and never read: the "
                                   "values start after it"});
}

// kHighest as the upper bound means that there is none, so the text names just the lower one.
std::string RangeText(const ValueRule& rule) {
    if (rule.high == kHighest) return std::to_string(rule.low) + " or more";
    return std::to_string(rule.low) + ".." + std::to_string(rule.high);
}

void CheckRange(const ValueRule& rule, const ValueRead& read, int32_t number,
                std::vector<Finding>& findings) {
    const int32_t v = read.value;
    const std::string head = ValueLabel(number, rule.name) + " " + std::to_string(v);
    // Values just under the range that behave like its lowest value get a finding of their own
    // kind. With low 1 and actsAsLowFrom 0, a 0 is reported with lowNote, while -1 goes on to
    // belowNote.
    if (v < rule.low && v >= rule.actsAsLowFrom) {
        findings.push_back(Finding{FindingKind::countsAsAnother, read.position, number,
                                   read.written, v, head + " " + rule.lowNote});
        return;
    }
    // The notes are optional: a value outside the range on a side without a note produces no
    // finding.
    const char* note = v < rule.low ? rule.belowNote : v > rule.high ? rule.aboveNote : nullptr;
    if (note == nullptr) return;
    findings.push_back(Finding{FindingKind::outOfRange, read.position, number, read.written, v,
                               head + " is outside " + RangeText(rule) + ": " + note});
}

// first is the index of the first missing value, and a first equal to the count means none is
// missing. With three values, first = 1 gives "values 2 to 3 (...) are missing" and first = 2
// gives "value 3 (...) is missing".
void ReportMissing(const LetterRule& rule, size_t first, std::vector<Finding>& findings,
                   int32_t position) {
    const size_t count = rule.values.size();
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
void CheckRest(const ValueRead& last, const ReadCursor& cursor, std::string_view text,
               const std::string& what, std::vector<Finding>& findings) {
    // A missing last value or an exhausted cursor means the text was used up, so there is no rest
    // to report.
    if (last.missing || cursor.exhausted) return;
    // Stepping back one character from cursor.next puts the separator after the last value into
    // the rest, which is why a lone trailing comma compares equal to "," below. The cursor must
    // point into the same buffer as text.
    const size_t at = static_cast<size_t>(cursor.next - 1 - text.data());
    const std::string rest(text.substr(at));
    if (rest == ",") return;
    findings.push_back(Finding{FindingKind::ignoredText, static_cast<int32_t>(at), 0, rest, 0,
                               Quoted(rest) + " after " + what + " is ignored"});
}

// Sprite numbers among the values that no sprite line declares, where the values use them.
void CheckSprites(const LetterRule& rule, std::span<const int32_t> values,
                  std::span<const ValueRead> reads, const DeclaredSprites* declared,
                  std::vector<Finding>& findings) {
    // Null means the declared sprites are not known and skips the check; an empty collection is
    // different, as every sprite number is then undeclared.
    if (declared == nullptr) return;
    // A rule without spritesUsed has its sprite values checked whatever the other values are.
    if (rule.spritesUsed != nullptr && !rule.spritesUsed(values)) return;
    for (size_t i = 0; i < rule.values.size(); ++i) {
        const ValueRule& value = rule.values[i];
        // unusedSprite serves both as the mark of a value that is a sprite number and as the end
        // of the message.
        if (value.unusedSprite == nullptr || reads[i].missing) continue;
        if (std::find(declared->begin(), declared->end(), values[i]) != declared->end()) continue;
        const auto number = static_cast<int32_t>(i + 1);
        findings.push_back(Finding{
            FindingKind::undeclaredSprite, reads[i].position, number, reads[i].written, values[i],
            ValueLabel(number, value.name) + " " + std::to_string(values[i]) +
                " is declared by no sprite line: " + value.unusedSprite});
    }
}

void CheckValues(const LetterRule& rule, std::string_view text, const DeclaredSprites* declared,
                 std::vector<Finding>& findings) {
    CheckSeparatorPlace(text, findings);
    // The cursor gets a pointer without a length, so text has to be followed by a NUL, as CText
    // provides.
    ReadCursor cursor = ArgumentCursor(text.data());
    std::vector<int32_t> values;
    std::vector<ValueRead> reads;
    // The number of values stands for "none missing", which ReportMissing takes as nothing to do.
    size_t firstMissing = rule.values.size();
    ValueRead last;
    for (size_t i = 0; i < rule.values.size(); ++i) {
        const ValueRule& value = rule.values[i];
        const int32_t number = static_cast<int32_t>(i + 1);
        // Reading goes on after a missing value, so that values and reads end up with one entry
        // per rule value; CheckSprites indexes both by the rule's position.
        last = ReadValue(cursor, text);
        values.push_back(last.value);
        reads.push_back(last);
        if (last.missing) {
            if (firstMissing == rule.values.size()) firstMissing = i;
            continue;
        }
        CheckWritten(last, number, value.name, findings);
        // What follows the last value is left to CheckRest, so that it is not reported twice.
        if (i + 1 < rule.values.size() && !cursor.exhausted) {
            CheckSeparator(last, number, value.name, findings);
        }
        CheckRange(value, last, number, findings);
    }
    // A short form is judged by the first value, which must therefore be present. firstMissing is
    // also 0 for a rule without values, so front() is not called on an empty vector.
    const bool shortForm = rule.shortFormAllowed != nullptr && firstMissing > 0 &&
                           rule.shortFormAllowed(values.front());
    if (!shortForm) ReportMissing(rule, firstMissing, findings, static_cast<int32_t>(text.size()));
    CheckRest(last, cursor, text,
              "the " + std::to_string(rule.values.size()) + " values of " + LetterText(rule.letter),
              findings);
    if (rule.together != nullptr) rule.together(values, findings);
    CheckSprites(rule, values, reads, declared, findings);
}

void CheckNoValues(const LetterRule& rule, std::string_view text, std::vector<Finding>& findings) {
    // The letter and the character after it are passed over; in a text such as "x 12" the ignored
    // part is "12".
    if (text.size() <= 2) return;
    const std::string rest(text.substr(2));
    findings.push_back(
        Finding{FindingKind::ignoredText, 2, 0, rest, 0,
                Quoted(rest) + " is ignored: " + LetterText(rule.letter) + " takes no values"});
}

void CheckCutAtNul(std::string_view command, std::vector<Finding>& findings) {
    // Has to search the original command, since the CText view already ends before the NUL. The
    // finding's position counts from 0 and its message from 1.
    const size_t nul = command.find('\0');
    if (nul == std::string_view::npos) return;
    const std::string rest(command.substr(nul + 1));
    findings.push_back(Finding{FindingKind::cutAtNul, static_cast<int32_t>(nul), 0, rest, 0,
                               "a NUL at byte " + std::to_string(nul + 1) +
                                   " ends the command: the plug-in never sees " + Quoted(rest)});
}

// Whether the pictures of an "i" are file names that may hold full-width characters on
// purpose: some are given, and none is a number typed in full-width digits ("１０"), which is
// a sprite number meant.
bool NamesFilesOnly(const std::vector<std::string>& names) {
    if (names.empty()) return false;
    for (const std::string& name : names) {
        // An empty name does not count as a number, so it does not stop the others from being
        // taken as file names.
        bool digits = !name.empty();
        for (size_t at = 0; at < name.size() && digits;) {
            const Utf8Character c = CharacterAt(name, at);
            // U+FF10 to U+FF19 are the full-width digits and U+FF0D the full-width hyphen-minus.
            // An invalid byte has code 0 and so ends the run of digits.
            digits = (c.code >= 0xFF10 && c.code <= 0xFF19) || c.code == 0xFF0D;
            at += c.length == 0 ? 1 : c.length;
        }
        if (digits) return false;
    }
    return true;
}

// A full-width character stands where an ASCII one was meant, so every finding from its place
// on follows from it: those give way to the one finding that names it. Findings before it,
// and the NUL's, stay.
void ReportFullWidth(std::string_view text, bool inFileNames, std::vector<Finding>& findings) {
    const std::optional<Finding> fullWidth = FullWidthFinding(text, inFileNames);
    if (!fullWidth) return;
    std::vector<Finding> kept;
    for (Finding& finding : findings) {
        if (finding.position < fullWidth->position || finding.kind == FindingKind::cutAtNul) {
            kept.push_back(std::move(finding));
        }
    }
    // Only the NUL's finding can still lie at or after this place, and the new one goes in front
    // of it. With a full-width character at 3 and findings at 1, 5 and a NUL at 9, the result is
    // 1, 3, 9.
    const auto at = std::find_if(kept.begin(), kept.end(), [&](const Finding& finding) {
        return finding.position >= fullWidth->position;
    });
    kept.insert(at, *fullWidth);
    findings = std::move(kept);
}

// The C text the plug-in gets: up to the first NUL, in a block of its own of exactly its
// length and the NUL, so that the sanitizers see any read past its end.
class CText {
public:
    explicit CText(std::string_view bytes)
        : size_(bytes.substr(0, bytes.find('\0')).size()), bytes_(new char[size_ + 1]) {
        bytes.copy(bytes_.get(), size_);
        bytes_[size_] = '\0';
    }
    // The NUL is not part of the view but follows it in memory, so data() can be read as a C
    // string. The view is valid as long as this object lives.
    std::string_view view() const { return {bytes_.get(), size_}; }

private:
    // Must stay declared before bytes_: members are initialized in order of declaration, and the
    // allocation uses size_.
    size_t size_;
    std::unique_ptr<char[]> bytes_;
};

}  // namespace

// Empty for an unknown plug-in, an empty command, an unknown letter or a letter that takes no
// pictures, so an empty result alone does not tell these apart.
std::vector<std::string> PictureFiles(std::string_view plugin, std::string_view command) {
    const CText own(command);
    const std::string_view text = own.view();
    const PluginRules* rules = RulesFor(plugin);
    if (rules == nullptr || text.empty()) return {};
    const LetterRule* rule = RuleFor(*rules, text[0]);
    if (rule == nullptr || rule->shape != LetterShape::pictures) return {};
    return PictureFilesOf(text);
}

bool IsCheckedPlugin(std::string_view plugin) {
    return RulesFor(plugin) != nullptr;
}

std::vector<Finding> CheckCommand(std::string_view plugin, std::string_view command,
                                  const DeclaredSprites* declared) {
    std::vector<Finding> findings;
    const PluginRules* rules = RulesFor(plugin);
    // An unknown plug-in gives the same empty list as a command without findings; IsCheckedPlugin
    // tells the two apart.
    if (rules == nullptr) return findings;
    // The plug-in gets a C text: it ends at the first NUL.
    const CText own(command);
    const std::string_view text = own.view();
    bool inFileNames = false;
    if (text.empty()) {
        findings.push_back(
            Finding{FindingKind::emptyCommand, 0, 0, "", 0, "an empty command is ignored"});
    } else if (const LetterRule* rule = RuleFor(*rules, text[0]); rule == nullptr) {
        CheckLetter(*rules, text, findings);
    } else if (rule->shape == LetterShape::values) {
        CheckValues(*rule, text, declared, findings);
    } else if (rule->shape == LetterShape::pictures) {
        CheckPicturePairs(text, declared, findings);
        // Tells the full-width step whether such characters may be meant as part of file names;
        // for the other shapes it stays false.
        inFileNames = NamesFilesOnly(PictureFilesOf(text));
    } else {
        CheckNoValues(*rule, text, findings);
    }
    // Added before the full-width step, which keeps this finding by its kind and places its own in
    // front of it.
    CheckCutAtNul(command, findings);
    ReportFullWidth(text, inFileNames, findings);
    return findings;
}

std::vector<Finding> CheckArgument(std::string_view plugin, std::string_view argument) {
    std::vector<Finding> findings;
    const PluginRules* rules = RulesFor(plugin);
    const CText own(argument);
    const std::string_view text = own.view();
    if (rules == nullptr || text.empty()) return findings;
    // Without an argument rule the plug-in takes no argument, so the whole text is reported as
    // ignored, with the reason from the rules.
    if (rules->argument == nullptr) {
        findings.push_back(Finding{FindingKind::ignoredText, 0, 0, std::string(text), 0,
                                   Quoted(text) + " is ignored: " + rules->argumentIgnored});
    } else {
        // An argument has no letter and separator in front, so reading starts at its first
        // character, unlike ArgumentCursor in CheckValues. One value is read, and what follows it
        // goes to CheckRest.
        ReadCursor cursor = CursorAt(text.data());
        const ValueRead read = ReadValue(cursor, text);
        CheckWritten(read, 1, rules->argument->name, findings);
        CheckRest(read, cursor, text, "the " + std::string(rules->argument->name), findings);
    }
    CheckCutAtNul(argument, findings);
    ReportFullWidth(text, false, findings);
    return findings;
}

}  // namespace fxcommands
