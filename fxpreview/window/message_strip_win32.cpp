/*
 * Measures and draws one wrapped message with GDI. Set stores the text and its kind; HeightAt and
 * Paint lay it out with the same font, side margins and format flags, so a height measured at one
 * width suits painting at that width.
 */
#include "message_strip_win32.h"

#include <algorithm>

#include "utf16_names.h"

namespace fxhost {

namespace {

constexpr int32_t kMargin = 4;
// DT_NOPREFIX shows an ampersand as itself; DT_EDITCONTROL also breaks a word, such as a long
// path, that is wider than the line.
constexpr UINT kTextFormat = DT_LEFT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;

COLORREF Background(MessageKind kind) {
    switch (kind) {
        case MessageKind::kSaved:
            return RGB(0x1e, 0x6b, 0x2e);
        case MessageKind::kFault:
            return RGB(0xa0, 0x10, 0x10);
        case MessageKind::kWarning:
            return RGB(0x8a, 0x5a, 0x00);
        default:
            return RGB(0, 0, 0);
    }
}

COLORREF Foreground(MessageKind kind) {
    return kind == MessageKind::kHint ? RGB(0xc8, 0xc8, 0xc8) : RGB(0xff, 0xff, 0xff);
}

}  // namespace

MessageStrip::MessageStrip() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    font_ = CreateFontIndirectW(&metrics.lfMessageFont);
}

MessageStrip::~MessageStrip() {
    if (font_) DeleteObject(font_);
}

void MessageStrip::Set(MessageKind kind, const std::string& text) {
    kind_ = kind;
    text_ = Utf16FromUtf8(text);
}

int32_t MessageStrip::HeightAt(HDC dc, int32_t width) const {
    HGDIOBJ old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // A width of 100 leaves 92 for text; the floor of 1 keeps a tiny window from giving a negative
    // width.
    RECT text{0, 0, std::max(1, width - 2 * kMargin), 0};
    const std::wstring shown = text_.empty() ? L" " : text_;
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &text, kTextFormat | DT_CALCRECT);
    SelectObject(dc, old);
    // Two lines of 16 pixels give 32 + 8 = 40.
    return std::max<int32_t>(metrics.tmHeight, text.bottom) + 2 * kMargin;
}

void MessageStrip::Paint(HDC dc, const RECT& area) const {
    HBRUSH brush = CreateSolidBrush(Background(kind_));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    HGDIOBJ old = SelectObject(dc, font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Foreground(kind_));
    // DT_EDITCONTROL leaves out a last line that fits only partly, so the bottom margin stays
    // available to the text.
    RECT text{area.left + kMargin, area.top + kMargin, area.right - kMargin, area.bottom};
    DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &text, kTextFormat);
    SelectObject(dc, old);
}

}  // namespace fxhost
