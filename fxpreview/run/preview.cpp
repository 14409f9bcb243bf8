#include "preview.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "command_warnings.h"
#include "console_text.h"
#include "host_platform.h"
#include "inputs_as_outputs.h"
#include "message_text.h"
#include "output_check.h"
#include "output_platform.h"
#include "output_size.h"
#include "part_file.h"
#include "preview_outputs.h"
#include "progress_bar.h"
#include "run_budget.h"
#include "stage.h"
#include "warnings.h"
#include "webp_animation.h"

namespace fxhost {

namespace {

// --output as given; the scene's output line as written on Windows, a backslash separating
// directories as in picture names.
std::string OutputPath(const Scene& scene, const PreviewRequest& request) {
    std::string path = request.output;
    if (path.empty()) {
        path = scene.output;
        std::replace(path.begin(), path.end(), '\\', '/');
    }
    if (path.empty()) {
        throw ErrorAt(scene.file, 0, "no output: give an 'output' line or --output");
    }
    return path;
}

// The file and line that chose the run's outputs: the scene's output line, or --output.
struct OutputChoice {
    std::string file;
    int line = 0;
};

OutputChoice OutputChosenBy(const Scene& scene, const PreviewRequest& request) {
    if (request.output.empty()) return {scene.file, scene.outputLine};
    return {"--output", 0};
}

std::string ChosenByText(const OutputChoice& choice) {
    return choice.line == 0 ? choice.file : choice.file + ":" + std::to_string(choice.line);
}

std::vector<std::string> PngPaths(const std::string& animationPath,
                                  const std::vector<int32_t>& pngTicks) {
    std::vector<std::string> paths;
    for (const int32_t tick : pngTicks) paths.push_back(PngFramePath(animationPath, tick));
    return paths;
}

// Checks every file of the run before the first tick, naming the line or option that chose
// it: none may be a file the scene reads; then makes the directories they go into.
OutputDirectories PrepareOutputs(const Scene& scene, const PreviewRequest& request,
                                 const std::string& animationPath, bool withAnimation,
                                 const std::vector<int32_t>& pngTicks) {
    const OutputChoice choice = OutputChosenBy(scene, request);
    const std::vector<std::string> pngPaths = PngPaths(animationPath, pngTicks);
    std::vector<RunOutput> outputs;
    if (withAnimation) outputs.push_back({animationPath, ChosenByText(choice)});
    for (const std::string& path : pngPaths) outputs.push_back({path, ChosenByText(choice)});
    RefuseOutputsThatAreInputs(scene, outputs);
    return PrepareOutputTargets(animationPath, withAnimation, pngPaths, choice.file, choice.line);
}

uint64_t PictureBytes(const Stage& stage, const HostState& host) {
    uint64_t bytes = stage.background.bgr.size();
    for (const auto& [number, sprite] : host.sprites) bytes += sprite.picture.pixels.size();
    return bytes;
}

// Whether the run makes an animation: not with --stills, nor in a build without WebP.
bool MakesAnimation(const PreviewRequest& request) {
    return !request.stills && WebpAnimation::Available();
}

// The run's estimate; over the budget a SceneError at the ticks line, unless --no-limit.
uint64_t CheckBudget(const Scene& scene, const PreviewRequest& request, size_t pngFrames,
                     uint64_t pictureBytes) {
    const RunSize size = SizeOfRun(scene.width, scene.height, request.animation,
                                   MakesAnimation(request), pngFrames, pictureBytes);
    if (!request.noLimit) CheckRunBudget(size, scene.file, scene.ticksLine);
    return EstimateRun(size).total();
}

std::vector<int32_t> PngTicks(const Scene& scene, const PreviewRequest& request) {
    std::vector<int32_t> ticks = scene.pngFrames;
    ticks.insert(ticks.end(), request.pngFrames.begin(), request.pngFrames.end());
    for (const int32_t tick : ticks) {
        if (tick < 0 || tick >= scene.ticks) {
            throw ErrorAt(scene.file, 0,
                          "frame " + std::to_string(tick) + " is not a tick of the scene (0.." +
                              std::to_string(scene.ticks - 1) + ")");
        }
    }
    std::sort(ticks.begin(), ticks.end());
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    return ticks;
}

std::string SceneLabel(const Scene& scene) {
    std::string label = scene.file;
    const size_t slash = label.rfind('/');
    return EscapeForMessage(slash == std::string::npos ? label : label.substr(slash + 1));
}

// The run's warnings, printed on standard error as they come, clear of the progress bar.
Warnings ShownAboveProgress(const PreviewRequest& request, ProgressBar& progress) {
    return Warnings([&request, &progress](const std::string& line) {
        if (request.showProgress) progress.Clear();
        ConsoleWrite(ConsoleStream::kError, "warning: " + line + "\n");
    });
}

// A build without a WebP encoder plays the scene for its PNG frames and says what it skipped.
void ReportSkippedAnimation(const std::string& path) {
    std::fprintf(stderr,
                 "fxpreview: note: %s skipped: this build writes no animated WebP; watch the scene "
                 "with --window, write PNG frames with --frames, or use the studio page\n",
                 path.c_str());
}

// What the run will write, from its first frames: refused when the animation would pass what a
// WebP file holds, or the files would not fit on the output's disk.
OutputEstimate CheckOutputSize(const Scene& scene, const PreviewRequest& request,
                               const std::string& animationPath, bool withAnimation,
                               size_t pngCount, PreviewOutputs& outputs, const Frame& frame) {
    const OutputTrial trial = outputs.Trial(frame);
    const OutputPlan plan{withAnimation ? int64_t{scene.ticks} * scene.paints : 0, scene.paints,
                          int64_t(pngCount)};
    if (withAnimation) CheckAnimationFitsWebp(trial, plan, scene.file, scene.ticksLine);
    const OutputEstimate estimate = EstimateOutput(trial, plan);
    const std::string folder = FolderOf(animationPath);
    std::optional<uint64_t> freeBytes = FreeBytesIn(folder);
    if (freeBytes) *freeBytes += outputs.bytesWritten();  // the trial's own files count as free
    const OutputChoice choice = OutputChosenBy(scene, request);
    CheckOutputFitsDisk(estimate, trial, freeBytes, folder, choice.file, choice.line);
    return estimate;
}

// An animation that failed keeps the PNG frames written whole; the message says which.
std::string WithKeptFrames(const std::string& failure, const std::vector<std::string>& kept) {
    if (kept.empty()) return failure;
    std::string message = failure + "; the PNG frames written whole are kept:";
    for (const std::string& path : kept) message += " " + path;
    return message;
}

[[noreturn]] void ThrowInterrupted(const Scene& scene, int32_t tick) {
    throw std::runtime_error(scene.file + ": interrupted at tick " + std::to_string(tick) +
                             ": nothing written");
}

// Takes the stage down on every way out of a run.
struct StageGuard {
    Stage& stage;
    HostState& host;
    ~StageGuard() { TearDownStage(stage, host); }
};

}  // namespace

RunSize SizeOfRun(int32_t width, int32_t height, const AnimationSettings& animation,
                  bool withAnimation, size_t pngFrames, uint64_t pictureBytes) {
    RunSize size{width, height, pictureBytes};
    size.animation = withAnimation;
    if (withAnimation) size.encoderBytes = WebpAnimation::MemoryInFlight(width, height, animation);
    size.pngEncoderBytes = PreviewOutputs::PngMemoryInFlight(width, height, animation, pngFrames);
    size.encodersInline = EncodingThreads(animation.threads, width, height) == 1 &&
                          PreviewOutputs::PngThreadCount(width, height, animation, pngFrames) == 1;
    return size;
}

std::string PngFramePath(const std::string& animationPath, int32_t tick) {
    char number[16];
    std::snprintf(number, sizeof number, "-%04d.png", tick);
    return animationPath.substr(0, animationPath.size() - 5) + number;
}

std::string FormatAnswer(const Answer& answer) {
    return EscapeForMessage("tick " + std::to_string(answer.tick) + " " + answer.plugin + " " +
                            answer.command + ": result " + std::to_string(answer.result) +
                            ", text \"" + answer.text + "\"");
}

PreviewSummary RenderPreview(const Scene& scene, const PreviewRequest& request,
                             const std::function<void(const Answer&)>& onAnswer) {
    const auto start = std::chrono::steady_clock::now();
    const std::string animationPath = OutputPath(scene, request);
    const std::vector<int32_t> pngTicks = PngTicks(scene, request);
    if (request.stills && pngTicks.empty()) {
        throw std::invalid_argument(
            "--stills writes only PNG frames, but none are chosen: give "
            "--frames or a 'frames' line");
    }
    const bool withAnimation = MakesAnimation(request);
    OutputDirectories directories =
        PrepareOutputs(scene, request, animationPath, withAnimation, pngTicks);
    CheckBudget(scene, request, pngTicks.size(), 0);  // before any picture is decoded
    ProgressBar progress(SceneLabel(scene), scene.ticks);
    Warnings warnings = ShownAboveProgress(request, progress);
    WarnAboutCommands(scene, warnings);
    // The encoders' threads start before the plug-ins are loaded and end after they are
    // unloaded: a Windows DLL hears of every thread that starts or ends while it is loaded,
    // and fallpetal re-seeds its random numbers there, which mid-run would change the frames.
    // Each paint is a frame of the animation: a tick's paints share its 1/rate seconds.
    PreviewOutputs outputs(scene.width, scene.height, scene.rate * scene.paints, animationPath,
                           pngTicks, request.animation, withAnimation);
    HostState& host = ActiveHost();
    Stage stage = SetUpStage(scene, request.pluginDirectory, host, &warnings);
    StageGuard guard{stage, host};
    outputs.SetBackground(stage.background, scene.ticks * scene.paints);
    const uint64_t estimate =
        CheckBudget(scene, request, pngTicks.size(), PictureBytes(stage, host));
    if (!request.stills && !withAnimation) ReportSkippedAnimation(animationPath);
    TimelineHooks hooks;
    hooks.onAnswer = [&](const Answer& answer) {
        if (request.showProgress) progress.Clear();
        if (onAnswer) onAnswer(answer);
    };
    // Stopped within a tick or between two, the outputs remove what they had begun to write.
    hooks.beforeCue = [&](int32_t tick) {
        if (InterruptRequested()) ThrowInterrupted(scene, tick);
    };
    hooks.onRepaint = [&](int32_t tick, const Frame& frame) {
        if (InterruptRequested()) ThrowInterrupted(scene, tick);
        outputs.AddRepaint(frame);
    };
    std::optional<OutputEstimate> outputEstimate;
    hooks.onFrame = [&](int32_t tick, const Frame& frame) {
        if (InterruptRequested()) ThrowInterrupted(scene, tick);
        outputs.Add(tick, frame);
        // What the run will write is estimated once it has the frames from which it chooses
        // its encoding (kTrialFrames), from their chosen encoding: one trial for both, enough
        // frames to see the changes from frame to frame, few enough to stop a run that cannot
        // be written at once.
        if (!outputEstimate &&
            (!withAnimation || outputs.framesAdded() >= kTrialFrames || tick == scene.ticks - 1)) {
            outputEstimate = CheckOutputSize(scene, request, animationPath, withAnimation,
                                             pngTicks.size(), outputs, frame);
        }
        if (request.showProgress) progress.Advance(outputs.bytesWritten());
    };
    PreviewSummary summary;
    try {
        PlayTimeline(scene, stage, host, hooks);
        if (request.showProgress) progress.Finish();
        summary.written = outputs.Commit();
    } catch (const AnimationFailure& failure) {
        if (request.showProgress) progress.Finish();
        throw std::runtime_error(WithKeptFrames(failure.what(), outputs.KeepFinishedPngs()));
    }
    summary.estimatedOutputBytes = outputEstimate ? outputEstimate->total() : 0;
    summary.writtenBytes = outputs.bytesWritten();
    directories.Keep();
    summary.frames = scene.ticks * scene.paints;
    summary.estimatedBytes = estimate;
    summary.encoding = outputs.EncodingDescription();
    summary.warnings = warnings.all();
    summary.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return summary;
}

}  // namespace fxhost
