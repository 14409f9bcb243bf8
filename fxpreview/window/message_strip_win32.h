// The line of messages under the preview window's picture: the keys (or a note such as how
// to play one's own scene), the sign that S saved a frame, or the fault of a reload, in the
// system's interface font at its own size whatever the picture's, wrapped onto as many lines
// as the window's width needs, so that it reads at any size of window.
#pragma once

#include <windows.h>

#include <string>

namespace fxhost {

enum class MessageKind { kHint, kWarning, kSaved, kFault };

class MessageStrip {
public:
    MessageStrip();
    ~MessageStrip();
    MessageStrip(const MessageStrip&) = delete;
    MessageStrip& operator=(const MessageStrip&) = delete;

    // The text (UTF-8) and how it is shown: hints grey on black, warnings white on amber, a
    // save white on green, a fault white on red.
    void Set(MessageKind kind, const std::string& text);

    MessageKind kind() const { return kind_; }

    // The height the text takes at this width, in pixels: at least one line.
    int32_t HeightAt(HDC dc, int32_t width) const;

    void Paint(HDC dc, const RECT& area) const;

private:
    MessageKind kind_ = MessageKind::kHint;
    std::wstring text_;
    HFONT font_;
};

}  // namespace fxhost
