/*
 * Turns the command line into a PreviewOptions and composes the usage text. ParsePreviewOptions
 * first refuses arguments that hold a NUL, then walks them once with an ArgumentReader:
 * ReadAnimationOption gets the first look at each, and a chain of comparisons handles the rest.
 * Rules that span several options wait for CheckConsistent after the walk, so the order of the
 * options does not matter to them, and the encoding settings that depend on each other are derived
 * last. A bad command line leaves as std::invalid_argument with a message for the user.
 */
#include "preview_options.h"

#include <charconv>
#include <stdexcept>
#include <utility>

#include "nul_in_name.h"
#include "output_check.h"
#include "preview_window.h"
#include "run_budget.h"
#include "scene.h"

namespace fxhost {

namespace {

// Hands out the arguments front to back, options and their values from the same sequence. It holds
// a reference to the caller's vector and returns references into it, so the vector must outlive
// the reader and stay unchanged; an option's name then remains valid while its value is read.
class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    bool Done() const { return next_ >= arguments_.size(); }
    // Does no bounds check: callers ask Done first.
    const std::string& Next() { return arguments_[next_++]; }

    // Takes the next argument whatever it looks like: in "--plugin-dir --draft" the second word
    // becomes the directory and is not read as an option.
    const std::string& ValueOf(const std::string& option) {
        if (Done()) throw std::invalid_argument(option + " needs a value");
        return Next();
    }

private:
    const std::vector<std::string>& arguments_;
    size_t next_ = 0;
};

// Accepts only a complete decimal number within low..high. from_chars skips no spaces, takes no
// plus sign and reports overflow through status, so " 5", "+5" and "99999999999" are refused. For
// "12x" it succeeds but stops at the x, which the comparison with end catches.
int32_t NumberIn(const std::string& option, const std::string& text, int32_t low, int32_t high) {
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, status] = std::from_chars(text.data(), end, value);
    if (text.empty() || status != std::errc{} || stop != end || value < low || value > high) {
        throw std::invalid_argument(option + " takes a number " + std::to_string(low) + ".." +
                                    std::to_string(high) + ", not '" + text + "'");
    }
    return value;
}

// The options that shape the animation; false when the argument is none of them.
// Which options chose the animation's encoding: a lossy one (--lossy, --quality, --smooth)
// or a lossless one (--lossless, --near-lossless); with neither, the run chooses.
struct EncodingAsked {
    // Set by --quality alone, because animation.quality cannot tell a value that was given from
    // the default. --smooth and --draft pick a quality of their own only when this is false.
    bool quality = false;
    // Set by all three lossy options. Lossless needs no such mark, as animation.lossless records
    // the request itself.
    bool lossy = false;
};

// Returns false without taking a value from the reader when the argument is not an animation
// option, so the caller can go on comparing it. Contradictions pass here: "--lossless --smooth"
// leaves both marks set for CheckConsistent to refuse.
bool ReadAnimationOption(const std::string& argument, ArgumentReader& reader,
                         AnimationSettings& animation, EncodingAsked& asked) {
    if (argument == "--quality") {
        animation.quality = NumberIn(argument, reader.ValueOf(argument), 0, 100);
        asked.quality = asked.lossy = true;
    } else if (argument == "--lossy") {
        asked.lossy = true;
    } else if (argument == "--lossless") {
        animation.lossless = true;
    } else if (argument == "--near-lossless") {
        // Near-lossless is lossless encoding after a step that alters pixels, so it sets both
        // fields and conflicts with the lossy options too. The range ends at 99 because libwebp's
        // 100 turns that step off, which is plain --lossless.
        animation.lossless = true;
        animation.nearLossless = NumberIn(argument, reader.ValueOf(argument), 0, 99);
    } else if (argument == "--smooth") {
        animation.keepGrain = false;
        asked.lossy = true;
    } else if (argument == "--draft") {
        animation.draft = true;
    } else if (argument == "--threads") {
        animation.threads = NumberIn(argument, reader.ValueOf(argument), 1, 64);
    } else {
        return false;
    }
    return true;
}

// The window shows one scene and writes only what its keys and --snapshot ask for.
void CheckWindowOptions(const PreviewOptions& options) {
    // A tick of 0 counts as given, so "--ticks 0" without --window is refused as well. An empty
    // path cannot be told from an option left out.
    const bool windowOnly = options.closeAtTick >= 0 || !options.snapshotPath.empty() ||
                            !options.messagesSnapshotPath.empty() || !options.keys.empty();
    if (!options.window) {
        if (windowOnly) {
            throw std::invalid_argument(
                "--ticks, --snapshot, --snapshot-messages and --keys need --window");
        }
        return;
    }
    if (options.scenePath.empty() && options.builtin.empty()) {
        throw std::invalid_argument("--window needs a scene file or --builtin NAME");
    }
    if (!options.output.empty() || !options.pngFrames.empty() || options.stills) {
        throw std::invalid_argument(
            "--window writes no animation or frames: leave out --output, --frames and --stills, "
            "or save the frame on show with S");
    }
    if (options.printScript) throw std::invalid_argument("give either --window or --print-script");
}

int32_t ParseTickCount(const std::string& option, const std::string& text) {
    std::vector<int32_t> ticks;
    // The list parser also admits several ticks, hence the size test: "30" yields one and passes,
    // "0,30" yields two and is refused.
    if (!ParseTickList(text, ticks) || ticks.size() != 1) {
        throw std::invalid_argument(option + " takes one tick, such as 30, not '" + text + "'");
    }
    return ticks.front();
}

void CheckConsistent(const PreviewOptions& options, const EncodingAsked& asked) {
    if (!options.scenePath.empty() && !options.builtin.empty()) {
        throw std::invalid_argument("give either a scene file or --builtin, not both");
    }
    // Without a scene the run may render several built-in scenes, each into its own file, so one
    // output path would not fit them.
    if (!options.output.empty() && options.scenePath.empty() && options.builtin.empty()) {
        throw std::invalid_argument("--output needs a scene file or --builtin NAME");
    }
    const AnimationSettings& animation = options.animation;
    // --draft is on neither side and goes with both. "--near-lossless 60 --quality 90" sets both
    // marks and throws.
    if (animation.lossless && asked.lossy) {
        throw std::invalid_argument(
            "give either --lossy, --quality or --smooth (lossy) or --lossless or "
            "--near-lossless, not both");
    }
    if (options.copyHints && !options.printScript) {
        throw std::invalid_argument("--copy-hints goes with --print-script");
    }
    CheckWindowOptions(options);
}

}  // namespace

PreviewOptions ParsePreviewOptions(const std::vector<std::string>& arguments) {
    // A pass of its own, so a NUL anywhere is reported before any option is acted on. Code that
    // takes a name as a C string would stop at the NUL and use a shorter name. The message counts
    // from 1, so arguments[0] is "argument 1".
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (const auto nul = NulPosition(arguments[i])) {
            throw std::invalid_argument(NulMessage("argument " + std::to_string(i + 1), *nul));
        }
    }
    PreviewOptions options;
    ArgumentReader reader(arguments);
    EncodingAsked asked;
    while (!reader.Done()) {
        const std::string& argument = reader.Next();
        if (ReadAnimationOption(argument, reader, options.animation, asked)) continue;
        if (argument == "-h" || argument == "--help") {
            // Only sets a flag; reading goes on, so an unknown option after --help still throws.
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "-o" || argument == "--output") {
            options.output = reader.ValueOf(argument);
            if (!HasWebpExtension(options.output)) {
                throw std::invalid_argument(argument + " '" + options.output +
                                            "' must end in .webp, with a name before it");
            }
        } else if (argument == "--no-limit") {
            options.noLimit = true;
        } else if (argument == "--plugin-dir") {
            options.pluginDirectory = reader.ValueOf(argument);
        } else if (argument == "--builtin") {
            options.builtin = reader.ValueOf(argument);
        } else if (argument == "--print-scene") {
            options.printScene = reader.ValueOf(argument);
        } else if (argument == "--frames") {
            const std::string& list = reader.ValueOf(argument);
            std::string why = "it names no tick";
            // The size is compared with the one before this list, so a second --frames that adds
            // no tick is refused even when an earlier one gave some. In that case the preset text
            // of why is the reason shown.
            const size_t before = options.pngFrames.size();
            if (!ParseTickList(list, options.pngFrames, &why) ||
                options.pngFrames.size() == before) {
                throw std::invalid_argument(
                    "--frames takes ticks and ranges such as 0,30,60 or "
                    "0-149/5, not '" +
                    list + "': " + why);
            }
        } else if (argument == "--stills") {
            options.stills = true;
        } else if (argument == "--print-script") {
            options.printScript = true;
        } else if (argument == "--copy-hints") {
            const std::string& shell = reader.ValueOf(argument);
            if (shell != "cmd" && shell != "sh") {
                throw std::invalid_argument("--copy-hints takes cmd or sh, not '" + shell + "'");
            }
            options.copyHints = shell == "cmd" ? CopyForm::windows : CopyForm::posix;
        } else if (argument == "--window") {
            options.window = true;
        } else if (argument == "--ticks") {
            options.closeAtTick = ParseTickCount(argument, reader.ValueOf(argument));
        } else if (argument == "--snapshot") {
            options.snapshotPath = reader.ValueOf(argument);
        } else if (argument == "--snapshot-messages") {
            options.messagesSnapshotPath = reader.ValueOf(argument);
        } else if (argument == "--keys") {
            const std::string& script = reader.ValueOf(argument);
            if (!ParseKeyScript(script, options.keys)) {
                throw std::invalid_argument(
                    "--keys takes presses such as 3:space,4:right,+500:esc, not '" + script + "'");
            }
        } else if (argument == "--seed") {
            const std::string& text = reader.ValueOf(argument);
            uint32_t seed = 0;
            if (!ParseSeed(text, seed)) {
                throw std::invalid_argument("--seed takes a number 0..4294967295, not '" + text +
                                            "'");
            }
            options.seed = seed;
        } else if (argument.size() > 1 && argument[0] == '-') {
            // A lone "-" does not get here, as the condition asks for a second character; it
            // becomes the scene path and stands for standard input.
            throw std::invalid_argument("unknown option " + argument + " (see --help)");
        } else if (options.scenePath.empty()) {
            options.scenePath = argument;
        } else {
            throw std::invalid_argument("more than one scene file: " + argument);
        }
    }
    CheckConsistent(options, asked);
    // A draft is for a quick look: small and fast, smoothed unless a quality is asked for.
    AnimationSettings& animation = options.animation;
    // Must come before the quality is picked below, which reads keepGrain. "--draft" alone turns
    // smoothing on, while "--draft --quality 90" leaves keepGrain as it was.
    if (animation.draft && !asked.quality && !animation.lossless) animation.keepGrain = false;
    // The choice stays open only when neither side was asked for. "--draft" alone keeps it open,
    // and its smoothing then matters only if lossy is chosen.
    animation.chooseEncoding = !asked.lossy && !animation.lossless;
    // A given quality is kept: "--smooth --quality 90" stays at 90, while "--smooth" alone gets
    // kSmoothQuality. "--draft --lossy" gets it too, since --lossy names no quality.
    if (!animation.keepGrain && !asked.quality) {
        animation.quality = AnimationSettings::kSmoothQuality;
    }
    return options;
}

namespace {

// What the program does and writes, as this build does it.
std::string UsageIntro() {
    // The two texts describe different behaviour when no scene is given, so a change to that
    // behaviour belongs in both. They do not pass through WithBuildValues: a placeholder such as
    // {PROGRAM} written here would be printed as it stands.
    if (!WindowAvailable()) {
        return R"(usage: fxpreview [options] [SCENE]

Plays a scene with the effect plug-ins, as a game engine would, and writes an animated WebP
(and PNG frames on request). SCENE "-" reads the scene from standard input. Without SCENE it
renders the built-in scenes, one per effect, into out/fallpetal.webp and out/agedfilm.webp.

)";
    }
    return R"(usage: fxpreview.exe [options] [SCENE]

Plays a scene with the effect plug-ins beside it, as the game would. Started alone (a
double-click) it plays a built-in scene in a window; given only a scene file (a .scene file
dropped onto it) it plays that scene in a window, as --window does. With other options it
writes the scene's animated WebP, byte for byte the file the Linux build writes, and PNG
frames on request. SCENE "-" reads the scene from standard input.

)";
}

// The text with each "{NAME}" replaced by this build's value of it.
std::string WithBuildValues(std::string text) {
    const bool windows = WindowAvailable();
    // Each placeholder in the option table needs an entry here; one without an entry is printed
    // with its braces.
    const std::pair<std::string, std::string> values[] = {
        {"{FRAME}", windows ? R"(out\fallpetal-0030.png)" : "out/fallpetal-0030.png"},
        {"{DOCS}", windows ? R"(docs\preview.md)" : "docs/preview.md"},
        {"{BUDGET}", ApproximateBytes(kRunBudgetBytes)},
        {"{PROGRAM}", windows ? "fxpreview.exe" : "fxpreview"},
        {"{WINDOW}", windows ? "" : " (Windows build)"},
    };
    for (const auto& [name, value] : values) {
        // The search resumes behind the inserted value, so a value that contained its own
        // placeholder could not loop forever. With an empty value, as {WINDOW} has on Windows, it
        // resumes at the same position, where the text after the placeholder now stands.
        for (size_t at = text.find(name); at != std::string::npos;
             at = text.find(name, at + value.size())) {
            text.replace(at, name.size(), value);
        }
    }
    return text;
}

}  // namespace

std::string PreviewUsage() {
    // Only the names in braces are filled in. Ranges and defaults are plain text here, such as
    // 1..64 threads or quality 80 for --smooth, and must be kept in step by hand with
    // ReadAnimationOption and AnimationSettings.
    return UsageIntro() + WithBuildValues(R"(options:
  -o, --output PATH     the animation to write (.webp); replaces the scene's output line
      --no-limit        render even when the run is estimated to need more than {BUDGET}
      --frames LIST     also write the frames of these ticks as PNG: 0,30,60, a range 0-149,
                        every fifth tick 0-149/5, or a list of them; each goes beside the
                        animation as NAME-TICK.png ({FRAME})
      --quality N       lossy quality of the animation, 0..100 (default 97), encoded so that
                        fine grain keeps its pattern
      --smooth          lossy with libwebp's smoothing: smaller files, softer grain (quality
                        80 unless --quality is given)
      --lossy           encode the animation lossy, keeping grain (quality 97); by default
                        each run chooses lossy or lossless from its first frames
      --lossless        encode the animation without loss (exact; small for drawn art,
                        large for photographs)
      --near-lossless N lossless after libwebp's near-lossless step, 0..99 (lower: pixels
                        move by more; smaller over photographs, not over drawn art)
      --draft           a small preview: the animation at half size, quickest encoding
                        (smoothed as with --smooth unless --quality is given, or lossless
                        where that is smaller)
      --stills          write only the --frames PNGs (and the scene's frames), no animation:
                        the quick loop while tuning
      --threads N       encode on N threads, 1..64 (default: one per processor the program
                        may run on); the animation is the same whatever N
      --print-script    print the scene's timeline as game script lines, render nothing
      --copy-hints SHELL
                        with --print-script: write the picture copy hints for cmd or sh
                        (default: this system's shell)
      --seed N          start the plug-ins' random numbers from N (0..4294967295), so that
                        every run draws the same frames; replaces the scene's seed line
      --plugin-dir DIR  where the plug-ins are (default: the directory of {PROGRAM})
      --builtin NAME    render one built-in scene (fallpetal, agedfilm) instead of a file
      --print-scene NAME
                        print a built-in scene's text, to start a scene file from
      --window          play the scene in a window, looping{WINDOW}: space pauses,
                        right arrow steps a tick, R restarts, S saves the frame as PNG beside
                        the scene, Esc closes; the scene reloads when its files change
      --ticks N         with --window: close once tick N is shown (and --keys are sent)
      --snapshot FILE   with --window: save the window's picture as PNG when it closes
      --snapshot-messages FILE
                        with --window: save the message line under the picture as PNG
      --keys SCRIPT     with --window: press keys as it plays, e.g. 3:space,4:right,+500:esc
                        (TICK:KEY once tick TICK is shown, +MS:KEY MS milliseconds after the
                        previous press; keys space, right, r, s, esc, and close
                        for the close box)
  -h, --help            show this text
      --version         print the version (fxpreview and the plug-ins share one)

Exit status: 0 rendered, 1 a fault in the scene or its run (nothing written), 2 a bad
command line, 3 rendered with warnings (listed at the end). The scene format is described in
{DOCS}.
)");
}

}  // namespace fxhost
