// fxpreview: renders scenes with the effect plug-ins into animations, for game makers to see
// and tune an effect without the game.
#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "builtin_scenes.h"
#include "console_text.h"
#include "fx_version.h"
#include "host_platform.h"
#include "message_text.h"
#include "path_display.h"
#include "plugin_loader.h"
#include "preview.h"
#include "preview_options.h"
#include "preview_window.h"
#include "run_budget.h"
#include "scene.h"
#include "script_check.h"
#include "script_form.h"
#include "zip_view_start.h"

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
    ConsoleWrite(ConsoleStream::kOutput, FormatAnswer(answer) + "\n");
}

std::string ShownPath(const std::string& path) {
    return EscapeForMessage(PathForDisplay(path));
}

void PrintSummary(const Scene& scene, const PreviewSummary& summary) {
    const int32_t fps = scene.rate * scene.paints;
    const std::string encoding = summary.encoding.empty() ? "" : ", encoding: " + summary.encoding;
    ConsolePrint(ConsoleStream::kOutput,
                 "%s: %d frames (%.1f s at %d fps) rendered in %.2f s, memory estimated at %s, "
                 "files estimated at %s and written %s%s\n",
                 ShownPath(scene.file).c_str(), summary.frames, double(summary.frames) / fps, fps,
                 summary.seconds, ApproximateBytes(summary.estimatedBytes).c_str(),
                 ApproximateBytes(summary.estimatedOutputBytes).c_str(),
                 ApproximateBytes(summary.writtenBytes).c_str(), encoding.c_str());
    for (const std::string& path : summary.written) {
        ConsoleWrite(ConsoleStream::kOutput, "  wrote " + ShownPath(path) + "\n");
    }
}

// The warnings of every scene again at the end, where they are not lost in the progress.
void PrintWarnings(const std::vector<std::string>& warnings, const char* done = "rendered") {
    if (warnings.empty()) return;
    ConsoleWrite(ConsoleStream::kError, std::string("fxpreview: ") + done + " with " +
                                            std::to_string(warnings.size()) + " warning" +
                                            (warnings.size() == 1 ? "" : "s") + ":\n");
    for (const std::string& warning : warnings) {
        ConsoleWrite(ConsoleStream::kError, "  " + warning + "\n");
    }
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
        ConsoleWrite(ConsoleStream::kOutput, std::string(kFirstRunNote) + "\n");
    }
    // A scene that does not read opens the window all the same, on a dark stage with the
    // fault under it, and plays once the file is mended.
    try {
        RunPreviewWindow(ScenesToRender(options).front(), request);
    } catch (const SceneError& e) {
        if (options.scenePath.empty() || !WindowAvailable()) throw;
        request.startFault = e.what();
        RunPreviewWindow(
            DarkStage(options.scenePath == "-" ? kStandardInputName : options.scenePath), request);
    }
}

// --print-script: each scene checked as a render would check it, then printed as a script;
// the exit status is the render's.
int PrintScripts(const PreviewOptions& options) {
    const std::string plugins =
        options.pluginDirectory.empty() ? ExecutableDirectory() : options.pluginDirectory;
    std::vector<std::string> warnings;
    const std::vector<Scene> scenes = ScenesToRender(options);
    ScriptOptions script = PreviewScriptOptions();
    if (options.copyHints) script.form = *options.copyHints;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const std::vector<std::string> found = CheckSceneForScript(scenes[i], plugins);
        warnings.insert(warnings.end(), found.begin(), found.end());
        if (i > 0) ConsoleWrite(ConsoleStream::kOutput, "\n");
        ConsoleWrite(ConsoleStream::kOutput, PrintScript(scenes[i], script));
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

// Several files dropped onto the program at once (or a folder with them): no scene to choose,
// the window says so.
bool SeveralFilesDropped(const std::vector<std::string>& arguments) {
    return WindowAvailable() && arguments.size() > 1 &&
           std::none_of(arguments.begin(), arguments.end(),
                        [](const std::string& argument) { return argument.starts_with("-"); });
}

int ShowSeveralFilesDropped(size_t count) {
    WindowRequest request;
    request.pluginDirectory = ExecutableDirectory();
    request.startFault = std::to_string(count) +
                         " files were dropped onto fxpreview.exe, which plays one scene at a "
                         "time: drop a single .scene file onto it";
    RunPreviewWindow(DarkStage(""), request);
    return kExitSuccess;
}

int Run(const PreviewOptions& options) {
    if (options.help) {
        ConsoleWrite(ConsoleStream::kOutput, PreviewUsage());
        return 0;
    }
    if (options.version) {
        ConsolePrint(ConsoleStream::kOutput, "fxpreview %s (%s)\n", FX_VERSION, FX_PRODUCT_NAME);
        return 0;
    }
    if (!options.printScene.empty()) {
        const BuiltinScene* scene = FindBuiltinScene(options.printScene);
        if (!scene) throw std::invalid_argument("no built-in scene " + options.printScene);
        ConsoleWrite(ConsoleStream::kOutput, scene->text);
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
        ConsoleWrite(ConsoleStream::kOutput,
                     "nothing written: give --frames to write frames as PNG\n");
    } else if (scenes.size() > 1) {
        std::string line = "written:";
        for (const std::string& path : written) line.append(" ").append(ShownPath(path));
        ConsoleWrite(ConsoleStream::kOutput, line + "\n");
    }
    PrintWarnings(warnings);
    return warnings.empty() ? kExitSuccess : kExitWarnings;
}

// A fault printed where it can be read: on standard error, and in a message box when no one
// sees that (a program started by Explorer has no console).
int Fault(int status, const std::string& message) {
    ConsoleWrite(ConsoleStream::kError, "fxpreview: " + message + "\n");
    if (!ConsoleStreamIsSeen(ConsoleStream::kError)) ShowFaultBox("fxpreview: " + message);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareConsoleOutput();
    try {
        const std::vector<std::string> arguments = CommandLineArguments(argc, argv);
        if (StartedFromInsideZip(arguments)) return kExitFault;
        if (SeveralFilesDropped(arguments)) return ShowSeveralFilesDropped(arguments.size());
        return Run(ParsePreviewOptions(FirstRunArguments(arguments)));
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
