// What each plug-in's commands take: the letters, their values in order, and the range each
// value is documented for (docs/fallpetal.md, docs/agedfilm.md).
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

namespace fxcommands {

inline constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();

// One value of a command. Values in low..high are as documented; values from actsAsLowFrom up
// to low - 1 act as low (lowNote says what that means); values below actsAsLowFrom or above
// high are out of range (belowNote, aboveNote say what they do).
struct ValueRule {
    const char* name;
    int32_t low = kLowest;
    int32_t high = kHighest;
    int32_t actsAsLowFrom = kLowest;
    const char* lowNote = nullptr;
    const char* belowNote = nullptr;
    const char* aboveNote = nullptr;
    const char* unusedSprite = nullptr;  // a sprite number: what an undeclared one does
};

struct Finding;

// How a letter's arguments are laid out.
enum class LetterShape {
    none,      // takes no values; everything after the letter and its separator is ignored
    values,    // a fixed list of decimal values
    pictures,  // fallpetal's three pairs of picture and cell count
};

struct LetterRule {
    char letter;
    LetterShape shape;
    std::span<const ValueRule> values;
    // When set, values (all of them read, missing ones as 0) checked together.
    void (*together)(std::span<const int32_t> values, std::vector<Finding>& findings) = nullptr;
    // When set, missing values are not reported if the first value read passes it (the
    // documented short form "s,-1" that switches agedfilm off).
    bool (*shortFormAllowed)(int32_t first) = nullptr;
    // What a missing value comes to.
    const char* missingMeans = "read as 0";
    // When set, whether the values (all read) use the sprite values at all.
    bool (*spritesUsed)(std::span<const int32_t> values) = nullptr;
};

struct PluginRules {
    std::string_view name;
    std::span<const LetterRule> letters;
    // What Initialize reads from its argument: one value, or nothing (argumentIgnored says
    // what the plug-in does with it then).
    const ValueRule* argument = nullptr;
    const char* argumentIgnored = nullptr;
};

// The rules of a plug-in by name; null for a plug-in the checker does not know.
const PluginRules* RulesFor(std::string_view plugin);

// The rule of a letter, compared exactly; null when the plug-in has no such letter.
const LetterRule* RuleFor(const PluginRules& rules, char letter);

// True for the command letters whose Message writes an answer ("g" and "n").
bool AsksForAnswer(std::string_view command);

}  // namespace fxcommands
