#include "command_letters.h"

#include <string>

#include "command_check.h"

namespace fxcommands {

namespace {

// fallpetal: interval and speed below 1 act as 1; wind, sway and spin take any value.
constexpr ValueRule kPetalSettings[] = {
    {"interval", 1, kHighest, kLowest, "acts as 1"},
    {"speed", 1, kHighest, kLowest, "acts as 1"},
    {"wind"},
    {"sway"},
    {"spin"},
};

// "t" adds changes to the current settings: any value is a change.
constexpr ValueRule kPetalChanges[] = {
    {"interval change"}, {"speed change"}, {"wind change"}, {"sway change"}, {"spin change"},
};

constexpr char kRateFarBelow[] = "gives the most, 8, on every frame";
constexpr char kRateAbove[] = "gives close to the most, 8, on most frames";

// agedfilm's "s": ghost, grain, flicker, scratch rate, dust rate, dust sprite.
constexpr ValueRule kFilmLook[] = {
    {"ghost", -1, kHighest, kLowest, "switches the effect off, as -1 does"},
    {"grain", 0, 63, 0, nullptr, "gives wild noise of every strength",
     "wraps in 8 bits: the strongest grain turns into specks of the other brightness"},
    {"flicker", 0, 63, 0, nullptr, "swings the brightness the other way round",
     "wraps in 8 bits: the brightest steps turn dark"},
    {"scratch rate", 0, 800, -50, "acts as 0: no scratches", kRateFarBelow, kRateAbove},
    {"dust rate", 0, 800, -50, "acts as 0: no dust", kRateFarBelow, kRateAbove},
    {"dust sprite", kLowest, kHighest, kLowest, nullptr, nullptr, nullptr, "no dust is drawn"},
};

// The dust sprite is drawn only while there is dust and the film is on.
bool DustDrawn(std::span<const int32_t> values) {
    return values[0] >= 0 && values[4] > 0;
}

// agedfilm's Initialize reads the every-draw flag; any value is allowed (0 or another).
constexpr ValueRule kEveryDrawFlag = {"every-draw flag"};

// Grain and flicker are added in 8 bits: 2 x G + 2 x A beyond 127 wraps, so that the
// brightest grain turns into dark specks.
void GrainWithFlicker(std::span<const int32_t> values, std::vector<Finding>& findings) {
    const int64_t grain = values[1];
    const int64_t flicker = values[2];
    if (grain < 0 || flicker < 0 || grain > 63 || flicker > 63) return;  // reported alone
    const int64_t sum = 2 * grain + 2 * flicker;
    if (sum <= 127) return;
    findings.push_back(Finding{FindingKind::tooStrongTogether, 2, 0, "", 0,
                               "grain and flicker together are too strong: 2 x grain + 2 x "
                               "flicker is " +
                                   std::to_string(sum) +
                                   ", above 127, so the brightest grain wraps into dark specks"});
}

bool SwitchesFilmOff(int32_t ghost) {
    return ghost <= -1;
}

constexpr LetterRule kPetalLetters[] = {
    {'i', LetterShape::pictures, {}},
    {'s', LetterShape::values, kPetalSettings},
    {'t', LetterShape::values, kPetalChanges, nullptr, nullptr, "read as 0: no change"},
    {'g', LetterShape::none, {}},
    {'x', LetterShape::none, {}},
    {'e', LetterShape::none, {}},
    {'f', LetterShape::none, {}},
    {'n', LetterShape::none, {}},
    {'h', LetterShape::none, {}},
    {'p', LetterShape::none, {}},
    {'r', LetterShape::none, {}},
};

constexpr LetterRule kFilmLetters[] = {
    {'s', LetterShape::values, kFilmLook, GrainWithFlicker, SwitchesFilmOff, "read as 0",
     DustDrawn},
};

constexpr PluginRules kPlugins[] = {
    {"fallpetal", kPetalLetters, nullptr, "fallpetal's Initialize reads no argument"},
    {"agedfilm", kFilmLetters, &kEveryDrawFlag},
};

}  // namespace

const PluginRules* RulesFor(std::string_view plugin) {
    for (const PluginRules& rules : kPlugins) {
        if (rules.name == plugin) return &rules;
    }
    return nullptr;
}

const LetterRule* RuleFor(const PluginRules& rules, char letter) {
    for (const LetterRule& rule : rules.letters) {
        if (rule.letter == letter) return &rule;
    }
    return nullptr;
}

bool AsksForAnswer(std::string_view command) {
    return !command.empty() && (command[0] == 'g' || command[0] == 'n');
}

}  // namespace fxcommands
