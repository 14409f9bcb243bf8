// fxpreview: renders scenes with the effect plug-ins into animations, for game makers to see
// and tune an effect without the game.
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "builtin_scenes.h"
#include "fx_version.h"
#include "host_platform.h"
#include "message_text.h"
#include "plugin_loader.h"
#include "preview.h"
#include "preview_options.h"
#include "preview_window.h"
#include "run_budget.h"
#include "scene.h"
#include "script_check.h"
#include "script_printer.h"

namespace {

using namespace fxhost;

// The exit statuses, as docs/preview.md lists them.
constexpr int kExitSuccess = 0;
constexpr int kExitFault = 1;        // a fault in the scene, its pictures, plug-ins or output
constexpr int kExitCommandLine = 2;  // a bad command line
constexpr int kExitWarnings = 3;     // rendered and written, with warnings

// What a double-click on the program plays, and the line that tells how to play one's own.
constexpr char kFirstRunScene[] = "fallpetal";
constexpr char kFirstRunNote[] =
    "To play your own scene, drop a .scene file onto fxpreview.exe (README.txt tells more).";

std::vector<Scene> ReadScenes(const PreviewOptions& options) {
    if (!options.scenePath.empty()) return {ReadSceneFile(options.scenePath)};
    std::vector<Scene> scenes;
    for (const BuiltinScene& builtin : BuiltinScenes()) {
        if (!options.builtin.empty() && builtin.name != options.builtin) continue;
        scenes.push_back(ParseScene(builtin.text, "builtin:" + builtin.name));
    }
    if (scenes.empty()) throw std::invalid_argument("no built-in scene " + options.builtin);
    return scenes;
}

std::vector<Scene> ScenesToRender(const PreviewOptions& options) {
    std::vector<Scene> scenes = ReadScenes(options);
    if (options.seed) {
        for (Scene& scene : scenes) scene.seed = options.seed;
    }
    return scenes;
}

void PrintAnswer(const Answer& answer) {
    std::printf("%s\n", FormatAnswer(answer).c_str());
    std::fflush(stdout);
}

void PrintSummary(const Scene& scene, const PreviewSummary& summary) {
    const int32_t fps = scene.rate * scene.paints;
    const std::string encoding = summary.encoding.empty() ? "" : ", encoding: " + summary.encoding;
    std::printf("%s: %d frames (%.1f s at %d fps) rendered in %.2f s, memory estimated at %s%s\n",
                EscapeForMessage(scene.file).c_str(), summary.frames, double(summary.frames) / fps,
                fps, summary.seconds, ApproximateBytes(summary.estimatedBytes).c_str(),
                encoding.c_str());
    for (const std::string& path : summary.written) {
        std::printf("  wrote %s\n", EscapeForMessage(path).c_str());
    }
}

// The warnings of every scene again at the end, where they are not lost in the progress.
void PrintWarnings(const std::vector<std::string>& warnings, const char* done = "rendered") {
    if (warnings.empty()) return;
    std::fflush(stdout);
    std::fprintf(stderr, "fxpreview: %s with %zu warning%s:\n", done, warnings.size(),
                 warnings.size() == 1 ? "" : "s");
    for (const std::string& warning : warnings) std::fprintf(stderr, "  %s\n", warning.c_str());
}

// Running out of memory, which the run's budget is meant to prevent, named by what was under
// way instead of as a bare std::bad_alloc.
PreviewSummary RenderScene(const Scene& scene, const PreviewRequest& request) {
    try {
        return RenderPreview(scene, request, PrintAnswer);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(scene.file + ": out of memory while rendering the scene");
    }
}

void PlayInWindow(const PreviewOptions& options) {
    WindowRequest request;
    request.pluginDirectory =
        options.pluginDirectory.empty() ? ExecutableDirectory() : options.pluginDirectory;
    // Standard input cannot be read again: a scene from it is never reloaded.
    request.scenePath = options.scenePath == "-" ? "" : options.scenePath;
    request.closeAtTick = options.closeAtTick;
    request.snapshotPath = options.snapshotPath;
    request.messagesSnapshotPath = options.messagesSnapshotPath;
    request.keys = options.keys;
    request.seed = options.seed;
    if (options.builtin == kFirstRunScene && options.scenePath.empty()) {
        request.note = kFirstRunNote;
        std::printf("%s\n", kFirstRunNote);
        std::fflush(stdout);
    }
    RunPreviewWindow(ScenesToRender(options).front(), request);
}

// --print-script: each scene checked as a render would check it, then printed as a script;
// the exit status is the render's.
int PrintScripts(const PreviewOptions& options) {
    const std::string plugins =
        options.pluginDirectory.empty() ? ExecutableDirectory() : options.pluginDirectory;
    std::vector<std::string> warnings;
    const std::vector<Scene> scenes = ScenesToRender(options);
    for (size_t i = 0; i < scenes.size(); ++i) {
        const std::vector<std::string> found = CheckSceneForScript(scenes[i], plugins);
        warnings.insert(warnings.end(), found.begin(), found.end());
        std::printf("%s%s", i == 0 ? "" : "\n", PrintScript(scenes[i]).c_str());
    }
    PrintWarnings(warnings, "checked");
    return warnings.empty() ? kExitSuccess : kExitWarnings;
}

// Where the build has a window, the program started as Explorer starts it plays at once: a
// double-click (no arguments) plays a built-in scene, a scene file dropped onto it (its path
// alone) plays that scene. Every other command line is taken as written.
std::vector<std::string> FirstRunArguments(const std::vector<std::string>& arguments) {
    if (!WindowAvailable()) return arguments;
    if (arguments.empty()) return {"--builtin", kFirstRunScene, "--window"};
    const std::string& only = arguments.front();
    if (arguments.size() == 1 && only != "-" && !only.starts_with("-")) return {only, "--window"};
    return arguments;
}

int Run(const PreviewOptions& options) {
    if (options.help) {
        std::fputs(PreviewUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("fxpreview %s (%s)\n", FX_VERSION, FX_PRODUCT_NAME);
        return 0;
    }
    if (!options.printScene.empty()) {
        const BuiltinScene* scene = FindBuiltinScene(options.printScene);
        if (!scene) throw std::invalid_argument("no built-in scene " + options.printScene);
        std::fputs(scene->text.c_str(), stdout);
        return 0;
    }
    if (options.printScript) return PrintScripts(options);
    if (options.window) {
        PlayInWindow(options);
        return 0;
    }
    CatchInterrupts();
    PreviewRequest request;
    request.pluginDirectory =
        options.pluginDirectory.empty() ? ExecutableDirectory() : options.pluginDirectory;
    request.output = options.output;
    request.pngFrames = options.pngFrames;
    request.noLimit = options.noLimit;
    request.animation = options.animation;
    request.stills = options.stills;
    std::vector<std::string> written;
    std::vector<std::string> warnings;
    const std::vector<Scene> scenes = ScenesToRender(options);
    for (const Scene& scene : scenes) {
        const PreviewSummary summary = RenderScene(scene, request);
        PrintSummary(scene, summary);
        written.insert(written.end(), summary.written.begin(), summary.written.end());
        warnings.insert(warnings.end(), summary.warnings.begin(), summary.warnings.end());
    }
    if (written.empty()) {
        std::printf("nothing written: give --frames to write frames as PNG\n");
    } else if (scenes.size() > 1) {
        std::printf("written:");
        for (const std::string& path : written) std::printf(" %s", EscapeForMessage(path).c_str());
        std::printf("\n");
    }
    PrintWarnings(warnings);
    return warnings.empty() ? kExitSuccess : kExitWarnings;
}

// A fault printed where it can be read: a console that Explorer opened for the program (a
// double-click, a dropped scene) would close with it, so it waits for Enter first.
int Fault(int status, const std::string& message) {
    std::fprintf(stderr, "fxpreview: %s\n", message.c_str());
    if (ConsoleClosesWithProgram()) {
        std::fprintf(stderr, "Press Enter to close this window.\n");
        std::getchar();
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareConsoleOutput();
    try {
        return Run(ParsePreviewOptions(FirstRunArguments(CommandLineArguments(argc, argv))));
    } catch (const std::invalid_argument& e) {
        return Fault(kExitCommandLine, EscapeForMessage(e.what()));
    } catch (const SceneError& e) {
        return Fault(kExitFault, e.what());  // escaped where it was made
    } catch (const std::bad_alloc&) {
        return Fault(kExitFault, "out of memory while reading the scenes or in the window");
    } catch (const std::exception& e) {
        return Fault(kExitFault, EscapeForMessage(e.what()));
    }
}
