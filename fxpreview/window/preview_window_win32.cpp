// The preview window on Windows: GDI, a 32-bit DIB shown pixel for pixel with
// SetDIBitsToDevice, made smaller by the program's own scaling (view_scaling.h) when the
// screen does not fit the desktop, and a line of messages under it. The scene plays through
// the one timeline; the frame hook shows each frame and then pumps the window's
// messages until the next tick is due, so pausing, stepping, restarting and reloading all
// happen between two ticks. Restart and reload leave the timeline by an exception that the
// loop in Run catches; window procedures only set flags, so no exception crosses Windows.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "command_warnings.h"
#include "console_text.h"
#include "frame_rate_meter.h"
#include "host_platform.h"
#include "message_strip_win32.h"
#include "message_text.h"
#include "output_files.h"
#include "path_display.h"
#include "preview.h"
#include "preview_window.h"
#include "scene_files.h"
#include "stage.h"
#include "timeline.h"
#include "utf16_names.h"
#include "view_scaling.h"
#include "view_zoom.h"
#include "warnings.h"

namespace fxhost {

namespace {

using Clock = std::chrono::steady_clock;

constexpr wchar_t kWindowClass[] = L"fxpreview";
constexpr auto kWatchPeriod = std::chrono::milliseconds(250);
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr auto kSavedSignTime = std::chrono::seconds(3);
constexpr char kKeysHint[] =
    "Space pauses, Right steps, R restarts, S saves the frame, 1 shows 1:1, + and - zoom, "
    "0 fits, Esc closes";
constexpr size_t kWarningsShown = 3;  // in the message line; all of them on standard error

// Why the timeline is left before its end.
enum class Leave { kRestart, kReload, kQuit };

struct LeaveTimeline {
    Leave how;
};

// The room for the picture: the desktop's work area less the window's frame and the
// message line under the picture.
ViewSize RoomForPicture(int32_t messageHeight) {
    RECT work{0, 0, 1024, 768};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRect(&frame, kStyle, FALSE);
    const int32_t roomX = (work.right - work.left) - (frame.right - frame.left);
    const int32_t roomY = (work.bottom - work.top) - (frame.bottom - frame.top) - messageHeight;
    return ViewSize{std::max(1, roomX), std::max(1, roomY)};
}

BITMAPINFO DibHeader(int32_t width, int32_t height, WORD bits = 24) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: bottom row first, as the frame is
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The frame saved with S: beside the scene file, NAME-TICK.png; a built-in scene's in the
// current directory.
std::string SavedFramePath(const Scene& scene, int32_t tick) {
    std::string name = scene.file.substr(scene.file.find_last_of("/\\:") + 1);
    name = name.substr(0, name.rfind('.')) + ".webp";  // PngFramePath replaces the suffix
    const std::string& folder = scene.directory;
    const bool joined =
        folder.empty() || std::string_view("/\\:").find(folder.back()) != std::string_view::npos;
    const std::string base = folder + (joined ? "" : "/") + name;
    return PngFramePath(base, tick);
}

void WritePng(const std::string& path, const RgbaImage& image) {
    CommitOutputFiles({OutputFile{path, EncodePng(image)}});
    ConsoleWrite(ConsoleStream::kOutput,
                 "  wrote " + EscapeForMessage(PathForDisplay(path)) + "\n");
}

// The threads that scale the view: the processors the program may run on, up to 8, so that the
// scaling takes a fraction of a tick at any screen size.
int32_t ScalingThreads() {
    return std::clamp<int32_t>(UsableProcessorCount(), 1, 8);
}

struct StageGuard {
    Stage& stage;
    HostState& host;
    ~StageGuard() { TearDownStage(stage, host); }
};

class PreviewWindow {
public:
    PreviewWindow(const Scene& scene, const WindowRequest& request)
        : request_(request), playing_(scene), startFault_(request.startFault) {
        watched_ = SceneFiles(playing_, request_.scenePath);
    }

    ~PreviewWindow() {
        if (window_) DestroyWindow(window_);
    }

    void Run() {
        while (!quitting_) {
            HostState& host = ActiveHost();
            Stage stage;
            if (!SetUp(stage, host)) continue;
            StageGuard guard{stage, host};
            if (!window_) Open();
            try {
                PlayTimeline(playing_, stage, host, Hooks());
            } catch (const LeaveTimeline& leave) {
                quitting_ = leave.how == Leave::kQuit;
            }
        }
        if (!request_.snapshotPath.empty()) {
            WritePng(request_.snapshotPath, ReadBack(PictureRect()));
        }
        if (!request_.messagesSnapshotPath.empty()) {
            WritePng(request_.messagesSnapshotPath, ReadBack(MessageRect()));
        }
    }

private:
    // Sets up the stage of the scene to play: a reloaded one when there is one, else the last
    // good one. Faults of the first scene end the run; later ones are shown and wait for the
    // next change on disk.
    bool SetUp(Stage& stage, HostState& host) {
        const Scene& scene = reloaded_ ? *reloaded_ : playing_;
        const std::vector<std::string> warningsBefore = warnings_;
        setUpWarnings_.emplace([this](const std::string& line) { NoteWarning(line); });
        try {
            WarnAboutCommands(scene, *setUpWarnings_);
            stage = SetUpStage(scene, request_.pluginDirectory, host, &*setUpWarnings_);
        } catch (const SceneError& e) {
            warnings_ = warningsBefore;
            if (!window_) {
                PlayDarkStage(e.what());
                return false;
            }
            ShowFault(e.what());
            if (reloaded_) {
                reloaded_.reset();
            } else {
                WaitForChange();
            }
            return false;
        }
        if (reloaded_) {
            playing_ = std::move(*reloaded_);
            reloaded_.reset();
            printedFault_.clear();
            warnings_ = setUpWarnings_->all();
            warningsChanged_ = true;
            if (messages_.kind() == MessageKind::kFault) ShowHint();
            scaler_.reset();
            FitWindow();
            ConsoleWrite(ConsoleStream::kOutput,
                         "reloaded " + EscapeForMessage(PathForDisplay(playing_.file)) + "\n");
        }
        drawSeconds_.assign(playing_.plugins.size(), 0);
        drawCount_ = 0;
        restartRequested_ = stepRequested_ = false;  // a new start answers both
        return true;
    }

    // The first scene does not set up (a picture or a plug-in that does not load): the window
    // opens all the same, on a dark stage of the scene's size with the fault under it, and
    // watches the scene's files for the edit that mends it.
    void PlayDarkStage(const std::string& fault) {
        Scene dark = DarkStage(playing_.file);
        dark.width = playing_.width;
        dark.height = playing_.height;
        dark.ticks = playing_.ticks;
        dark.rate = playing_.rate;
        playing_ = std::move(dark);
        startFault_ = fault;
    }

    TimelineHooks Hooks() {
        TimelineHooks hooks;
        hooks.onFrame = [this](int32_t tick, const Frame& frame) {
            // Pictures the plug-ins loaded by their commands are watched as well.
            for (const std::string& path : ActiveHost().picturesAsked) watch_.Add(path);
            Show(tick, frame, true);
            WaitForNextTick(false);
        };
        // A repaint is shown as the game shows it, between two ticks; a step goes on to the
        // tick's own frame.
        hooks.onRepaint = [this](int32_t tick, const Frame& frame) {
            if (paused_) return;
            Show(tick, frame, false);
            WaitForNextTick(true);
        };
        hooks.onDrawTime = [this](size_t plugin, double seconds) {
            drawSeconds_[plugin] += seconds;
            drawCount_ += plugin == 0;
        };
        return hooks;
    }

    void Open() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &PreviewWindow::Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
        windowClass.lpszClassName = kWindowClass;
        RegisterClassW(&windowClass);
        window_ = CreateWindowW(kWindowClass, L"fxpreview", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                windowClass.hInstance, this);
        if (!window_) {
            throw std::runtime_error("cannot open a window (error " +
                                     std::to_string(GetLastError()) + ")");
        }
        if (messages_.kind() == MessageKind::kHint) ShowHint();
        FitWindow();
        ShowWindow(window_, SW_SHOW);
        watch_.Watch(watched_);
        if (!startFault_.empty()) ShowFault(startFault_);
        nextWatch_ = Clock::now() + kWatchPeriod;
        lastKey_ = Clock::now();
    }

    // Sizes the window to the scene's screen, made smaller to fit the desktop with the
    // message line under it. A window cannot be narrower than its title bar: a smaller picture
    // is centred.
    void FitWindow() {
        HDC dc = GetDC(window_);
        const int32_t oneLine = messages_.HeightAt(dc, 1 << 20);
        const ZoomedView zoomed =
            ZoomView(playing_.width, playing_.height, zoom_, RoomForPicture(oneLine));
        if (zoomed.scaled.width != zoomed_.scaled.width ||
            zoomed.scaled.height != zoomed_.scaled.height) {
            scaler_.reset();
        }
        zoomed_ = zoomed;
        pictureWidth_ = zoomed_.shown.width;
        pictureHeight_ = zoomed_.shown.height;
        RECT area{0, 0, pictureWidth_, pictureHeight_ + oneLine};
        AdjustWindowRect(&area, kStyle, FALSE);
        SetWindowPos(window_, nullptr, 0, 0, area.right - area.left, area.bottom - area.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The window may be wider than asked (its title bar): the message line takes the
        // width it got, and as many lines as its text needs there.
        RECT client;
        GetClientRect(window_, &client);
        messageHeight_ = messages_.HeightAt(dc, client.right);
        ReleaseDC(window_, dc);
        if (pictureHeight_ + messageHeight_ != client.bottom) {
            area = RECT{0, 0, client.right, pictureHeight_ + messageHeight_};
            AdjustWindowRect(&area, kStyle, FALSE);
            SetWindowPos(window_, nullptr, 0, 0, area.right - area.left, area.bottom - area.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        InvalidateRect(window_, nullptr, FALSE);
    }

    RECT PictureRect() const {
        RECT client;
        GetClientRect(window_, &client);
        const LONG left = std::max<LONG>(0, (client.right - pictureWidth_) / 2);
        return RECT{left, 0, left + pictureWidth_, pictureHeight_};
    }

    RECT MessageRect() const {
        RECT client;
        GetClientRect(window_, &client);
        return RECT{0, pictureHeight_, client.right, pictureHeight_ + messageHeight_};
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(l);
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<PreviewWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (!self) return DefWindowProcW(window, message, w, l);
        switch (message) {
            case WM_PAINT:
                self->Paint();
                return 0;
            case WM_KEYDOWN:
                self->Press(static_cast<UINT>(w));
                return 0;
            case WM_CLOSE:
                self->quitRequested_ = true;
                self->keyInFlight_ = false;
                return 0;
            case WM_DPICHANGED:
                // On a display of another scale the frame and title bar change size; the
                // picture keeps its pixels, and the window is fitted around it again.
                self->refitRequested_ = true;
                return 0;
            default:
                return DefWindowProcW(window, message, w, l);
        }
    }

    void Paint() {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window_, &paint);
        const RECT picture = PictureRect();
        RECT client;
        GetClientRect(window_, &client);
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        const RECT left{0, 0, picture.left, picture.bottom};
        const RECT right{picture.right, 0, client.right, picture.bottom};
        FillRect(dc, &left, black);
        FillRect(dc, &right, black);
        if (viewWidth_ == zoomed_.scaled.width && viewHeight_ == zoomed_.scaled.height) {
            PaintPicture(dc, picture);
        } else {
            FillRect(dc, &picture, black);
        }
        messages_.Paint(dc, MessageRect());
        EndPaint(window_, &paint);
    }

    // The part of the scaled picture on show, each pixel repeated as the zoom asks. The DIB
    // is bottom row first: its rows are counted from the bottom.
    void PaintPicture(HDC dc, const RECT& picture) const {
        const BITMAPINFO info = DibHeader(viewWidth_, viewHeight_, 32);
        const int32_t magnify = zoomed_.magnify;
        const int32_t width = pictureWidth_ / magnify, height = pictureHeight_ / magnify;
        const int32_t fromBottom = viewHeight_ - zoomed_.top - height;
        if (magnify == 1) {
            SetDIBitsToDevice(dc, picture.left, picture.top, width, height, zoomed_.left,
                              fromBottom, 0, viewHeight_, view_.data(), &info, DIB_RGB_COLORS);
            return;
        }
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, picture.left, picture.top, width * magnify, height * magnify,
                      zoomed_.left, fromBottom, width, height, view_.data(), &info, DIB_RGB_COLORS,
                      SRCCOPY);
    }

    void Press(UINT key) {
        keyInFlight_ = false;
        switch (key) {
            case VK_SPACE:
                paused_ = !paused_;
                paused_ ? meter_.Pause() : meter_.Resume();
                nextTick_ = Clock::now();
                break;
            case VK_RIGHT:
                paused_ = true;
                meter_.Pause();
                stepRequested_ = true;
                break;
            case '1':
            case VK_NUMPAD1:
                zoomRequested_ = 100;
                break;
            case '0':
            case VK_NUMPAD0:
                zoomRequested_ = kFitZoom;
                break;
            case VK_ADD:
            case VK_OEM_PLUS:
                zoomRequested_ = ZoomIn(zoomed_.percent);
                break;
            case VK_SUBTRACT:
            case VK_OEM_MINUS:
                zoomRequested_ = ZoomOut(zoomed_.percent);
                break;
            case 'R':
                restartRequested_ = true;
                break;
            case 'S':
                saveRequested_ = true;
                break;
            case VK_ESCAPE:
                quitRequested_ = true;
                break;
            default:
                break;
        }
        UpdateTitle();
    }

    // S: the frame on show, at the scene's size, beside the scene, with a sign under the
    // picture for a few seconds. A failed save is shown as a fault; the scene plays on.
    void SaveIfRequested() {
        if (!saveRequested_ || shown_.width == 0) return;
        saveRequested_ = false;
        const std::string path = SavedFramePath(playing_, shownTick_);
        try {
            WritePng(path, ToRgba(shown_));
        } catch (const std::runtime_error& e) {
            ShowFault(EscapeForMessage(e.what()));
            return;
        }
        if (messages_.kind() == MessageKind::kFault) return;  // the fault stays in sight
        ShowMessage(MessageKind::kSaved, "Saved " + EscapeForMessage(PathForDisplay(path)));
        savedSignUntil_ = Clock::now() + kSavedSignTime;
    }

    // The scene's warnings, or else the keys or the note of the request, under the picture.
    void ShowHint() {
        if (!warnings_.empty()) {
            ShowMessage(MessageKind::kWarning, WarningsText());
            return;
        }
        ShowMessage(MessageKind::kHint, request_.note.empty() ? kKeysHint : request_.note);
    }

    std::string WarningsText() const {
        std::string text;
        for (size_t i = 0; i < warnings_.size() && i < kWarningsShown; ++i) {
            if (i > 0) text += '\n';
            text.append("warning: ").append(warnings_[i]);
        }
        if (warnings_.size() > kWarningsShown) {
            text.append("\n(").append(std::to_string(warnings_.size() - kWarningsShown));
            text.append(" more)");
        }
        return text;
    }

    // A warning of the scene's set-up, commands or pictures: printed once, however often the
    // scene loops, and shown under the picture.
    void NoteWarning(const std::string& line) {
        if (std::find(warnings_.begin(), warnings_.end(), line) != warnings_.end()) return;
        warnings_.push_back(line);
        warningsChanged_ = true;
        if (std::find(printedWarnings_.begin(), printedWarnings_.end(), line) ==
            printedWarnings_.end()) {
            printedWarnings_.push_back(line);
            ConsoleWrite(ConsoleStream::kError, "warning: " + line + "\n");
        }
    }

    // Warnings that came since the message line was last drawn, a zoom asked for.
    void UpdateView() {
        if (warningsChanged_) {
            warningsChanged_ = false;
            const MessageKind kind = messages_.kind();
            if (kind == MessageKind::kHint || kind == MessageKind::kWarning) ShowHint();
            UpdateTitle();
        }
        if (refitRequested_) {
            refitRequested_ = false;
            FitWindow();
        }
        if (zoomRequested_) {
            zoom_ = *zoomRequested_;
            zoomRequested_.reset();
            FitWindow();
            if (shown_.width > 0) ScaleShown();
            UpdateTitle();
        }
    }

    void ShowMessage(MessageKind kind, const std::string& text) {
        messages_.Set(kind, text);
        if (window_) FitWindow();
    }

    void EndSavedSign() {
        if (messages_.kind() != MessageKind::kSaved || Clock::now() < savedSignUntil_) return;
        ShowHint();
    }

    // The frame on show scaled to the view, and drawn.
    void ScaleShown() {
        if (!scaler_) scaler_.emplace(shown_.width, shown_.height, zoomed_.scaled);
        scaler_->Scale(shown_, view_, scalingPool_, scalingBands_);
        viewWidth_ = zoomed_.scaled.width;
        viewHeight_ = zoomed_.scaled.height;
        const RECT picture = PictureRect();
        InvalidateRect(window_, &picture, FALSE);
        UpdateWindow(window_);
    }

    // A paint on show: the tick's frame (its last paint) or a repaint before it.
    void Show(int32_t tick, const Frame& frame, bool tickFrame) {
        shown_ = frame;
        shownTick_ = tick;
        shownIsTickFrame_ = tickFrame;
        ScaleShown();
        ++framesShown_;
        // The next paint is due a period after this one was, or a period from now when late.
        const auto now = Clock::now();
        nextTick_ += PaintPeriod();
        if (nextTick_ < now) nextTick_ = now + PaintPeriod();
        UpdateStats();
        UpdateTitle();
    }

    // Each paint of a tick is a frame: a tick's paints share its 1/rate seconds.
    std::chrono::nanoseconds PaintPeriod() const {
        return std::chrono::nanoseconds(1'000'000'000 / (int64_t{playing_.rate} * playing_.paints));
    }

    // Pumps messages until the next tick is due, or leaves the timeline for a restart, a
    // reload or the end.
    void WaitForNextTick(bool repaint) {
        for (;;) {
            PumpMessages();
            UpdateView();
            SaveIfRequested();
            EndSavedSign();
            SendScriptedKeys();
            if (quitRequested_) throw LeaveTimeline{Leave::kQuit};
            if (restartRequested_) {
                restartRequested_ = false;
                throw LeaveTimeline{Leave::kRestart};
            }
            if (CheckFiles()) throw LeaveTimeline{Leave::kReload};
            if (stepRequested_) {
                stepRequested_ = false;
                return;
            }
            if (ScriptDone()) throw LeaveTimeline{Leave::kQuit};
            if (repaint && paused_) return;  // on to the tick's frame, which waits
            // A scripted key is handled on the tick it was meant for.
            if (!paused_ && !keyInFlight_ && Clock::now() >= nextTick_) return;
            WaitForInput();
        }
    }

    // When neither an edited scene nor the last good one sets up (a picture both use is
    // broken), nothing plays: the last frame stays on show until the next change or the end.
    void WaitForChange() {
        while (!quitRequested_) {
            PumpMessages();
            UpdateView();
            SaveIfRequested();
            SendScriptedKeys();
            if (CheckFiles()) return;
            WaitForInput();
        }
        quitting_ = true;
    }

    // Sleeps until a message arrives, the next tick or file check is due, or 50 ms passed.
    void WaitForInput() const {
        const auto until = paused_ ? nextWatch_ : std::min(nextTick_, nextWatch_);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        const auto wait = static_cast<DWORD>(std::clamp<long long>(left, 0, 50));
        MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
    }

    void PumpMessages() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    // Posts the next scripted press once its moment has come, one at a time, as a key
    // message through the window's own queue.
    void SendScriptedKeys() {
        if (keyInFlight_ || nextKey_ >= request_.keys.size()) return;
        const KeyCue& cue = request_.keys[nextKey_];
        const bool due = cue.delayMs >= 0
                             ? Clock::now() >= lastKey_ + std::chrono::milliseconds(cue.delayMs)
                             : shownTick_ == cue.tick && shownIsTickFrame_ && framesShown_ > 0;
        if (!due) return;
        static constexpr UINT kCodes[] = {VK_SPACE, VK_RIGHT, 'R',         'S', VK_ESCAPE,
                                          '1',      VK_ADD,   VK_SUBTRACT, '0'};
        if (cue.key == WindowKey::kClose) {
            PostMessageW(window_, WM_CLOSE, 0, 0);
        } else {
            PostMessageW(window_, WM_KEYDOWN, kCodes[static_cast<int>(cue.key)], 0);
        }
        keyInFlight_ = true;
        lastKey_ = Clock::now();
        ++nextKey_;
    }

    // --ticks: the tick is on show and every scripted key has been pressed.
    bool ScriptDone() const {
        return request_.closeAtTick >= 0 && shownTick_ == request_.closeAtTick &&
               shownIsTickFrame_ && !keyInFlight_ && nextKey_ >= request_.keys.size();
    }

    // Every quarter second: when a watched file changed, reads the scene anew. A scene that
    // no longer reads is shown as a fault and the last good one plays on.
    bool CheckFiles() {
        if (request_.scenePath.empty() || Clock::now() < nextWatch_) return false;
        nextWatch_ = Clock::now() + kWatchPeriod;
        if (!watch_.Changed()) return false;
        printedWarnings_.clear();  // an edited scene's warnings are printed again
        try {
            reloaded_ = ReadSceneFile(request_.scenePath);
            if (request_.seed) reloaded_->seed = request_.seed;
        } catch (const SceneError& e) {
            ShowFault(e.what());
            return false;
        }
        watch_.Watch(SceneFiles(*reloaded_, request_.scenePath));
        return true;
    }

    // The message as printed: escaped where it was made (SceneError) or by the caller. Shown
    // under the picture until a reload succeeds; printed once, however often it recurs.
    void ShowFault(const std::string& message) {
        if (message != printedFault_) {
            ConsoleWrite(ConsoleStream::kError, "fxpreview: " + message + "\n");
            printedFault_ = message;
        }
        if (window_) ShowMessage(MessageKind::kFault, message);
        UpdateTitle();
    }

    // The frames a second over the last second of playing, and the mean time of each
    // plug-in's Draw since the figure before.
    void UpdateStats() {
        const std::chrono::duration<double> now = Clock::now().time_since_epoch();
        if (!meter_.FrameShown(now.count())) return;
        fps_ = meter_.FramesPerSecond();
        drawMs_.clear();
        for (double& seconds : drawSeconds_) {
            drawMs_.push_back(drawCount_ ? seconds * 1000 / drawCount_ : 0);
            seconds = 0;
        }
        drawCount_ = 0;
    }

    // "scene - tick 42/150 - 30.0 fps - fallpetal Draw 0.41 ms - paused - fault below"
    void UpdateTitle() {
        if (!window_) return;
        char text[128];
        const std::string name = playing_.file.substr(playing_.file.find_last_of("/\\") + 1);
        std::snprintf(text, sizeof text, "%s - tick %d/%d - %.1f fps",
                      EscapeForMessage(name).c_str(), shownTick_, playing_.ticks, fps_);
        std::string title = text;
        for (size_t i = 0; i < drawMs_.size() && i < playing_.plugins.size(); ++i) {
            std::snprintf(text, sizeof text, " - %s Draw %.2f ms", playing_.plugins[i].name.c_str(),
                          drawMs_[i]);
            title += text;
        }
        if (zoomed_.percent != 100) title += " - " + std::to_string(zoomed_.percent) + " %";
        if (paused_) title += " - paused";
        if (messages_.kind() == MessageKind::kFault) title += " - fault shown below";
        if (messages_.kind() == MessageKind::kWarning) title += " - warnings below";
        SetWindowTextW(window_, Utf16FromUtf8(title).c_str());
    }

    // A part of the window's client area as it shows it, read back from the screen.
    RgbaImage ReadBack(const RECT& part) {
        RgbaImage image;
        if (!window_) return image;
        const int32_t width = part.right - part.left, height = part.bottom - part.top;
        if (width <= 0 || height <= 0) return image;
        BITMAPINFO info = DibHeader(width, -height);  // top row first
        void* bits = nullptr;
        HDC screen = GetDC(window_);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, part.left, part.top, SRCCOPY);
        GdiFlush();
        image = RgbaImage{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
        const auto* rows = static_cast<const uint8_t*>(bits);
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* in = rows + y * DibStride(width);
            uint8_t* out = &image.pixels[size_t(y) * width * 4];
            for (int32_t x = 0; x < width; ++x, in += 3, out += 4) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
                out[3] = 255;
            }
        }
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window_, screen);
        return image;
    }

    const WindowRequest& request_;
    Scene playing_;
    std::string startFault_;
    std::vector<std::string> watched_;  // the files of the scene first asked for
    std::optional<Scene> reloaded_;
    std::string printedFault_;
    std::optional<Warnings> setUpWarnings_;     // of the stage playing (its AllocDIB calls too)
    std::vector<std::string> warnings_;         // the scene's, as shown under the picture
    std::vector<std::string> printedWarnings_;  // since the scene was last read
    bool warningsChanged_ = false;
    HWND window_ = nullptr;
    int32_t pictureWidth_ = 0;
    int32_t pictureHeight_ = 0;
    int32_t messageHeight_ = 0;
    MessageStrip messages_;
    Clock::time_point savedSignUntil_;
    FileWatch watch_;
    Clock::time_point nextWatch_;

    Frame shown_;
    std::optional<ViewScaler> scaler_;  // for the screen size and view size of the scene
    std::vector<uint8_t> view_;         // the frame on show, at the view's size, 32-bit
    int32_t scalingBands_ = ScalingThreads();
    WorkerPool scalingPool_{scalingBands_, size_t(scalingBands_)};
    int32_t viewWidth_ = 0;
    int32_t viewHeight_ = 0;
    int32_t shownTick_ = 0;
    bool shownIsTickFrame_ = false;
    int64_t framesShown_ = 0;
    int32_t zoom_ = kFitZoom;
    ZoomedView zoomed_;
    std::optional<int32_t> zoomRequested_;
    bool refitRequested_ = false;
    Clock::time_point nextTick_;
    bool paused_ = false;
    bool stepRequested_ = false;
    bool restartRequested_ = false;
    bool quitRequested_ = false;
    bool quitting_ = false;
    bool saveRequested_ = false;

    size_t nextKey_ = 0;
    bool keyInFlight_ = false;
    Clock::time_point lastKey_;

    FrameRateMeter meter_;
    double fps_ = 0;
    std::vector<double> drawSeconds_;
    int64_t drawCount_ = 0;
    std::vector<double> drawMs_;
};

}  // namespace

bool WindowAvailable() {
    return true;
}

void RunPreviewWindow(const Scene& scene, const WindowRequest& request) {
    if (request.startFault.empty() && request.closeAtTick >= scene.ticks) {
        throw std::invalid_argument("--ticks " + std::to_string(request.closeAtTick) +
                                    " is not a tick of the scene (0.." +
                                    std::to_string(scene.ticks - 1) + ")");
    }
    Scene shown = scene;
    // A dark stage runs for as long as the window is asked to.
    if (!request.startFault.empty()) shown.ticks = std::max(shown.ticks, request.closeAtTick + 1);
    PreviewWindow window(shown, request);
    window.Run();
}

}  // namespace fxhost
