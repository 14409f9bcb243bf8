// What a page passes to the C face, checked and taken over: pictures as RGBA or BGR pixels
// and texts with their byte count. Each check answers a status and a message for the page.
#pragma once

#include <cstdint>
#include <string>

#include "image_io.h"
#include "page_face.h"

namespace fxhost {

struct Outcome {
    FxStatus status = FX_OK;
    std::string message;
};

inline Outcome Ok() {
    return {};
}

// Screen sides are 2..8192, picture sides 1..8192.
inline constexpr int32_t kMinScreenSide = 2;
inline constexpr int32_t kMinPictureSide = 1;
inline constexpr int32_t kMaxSide = 8192;
// Names of pictures and built-ins, and command texts, in bytes.
inline constexpr int32_t kMaxNameBytes = 1024;
inline constexpr int32_t kMaxCommandBytes = 65536;

// A side of `what` within minimum..kMaxSide.
Outcome CheckSide(const char* what, int32_t side, int32_t minimum);

// Pixels as the page passes them (top row first, rows without gaps).
struct PixelInput {
    const uint8_t* pixels;
    int32_t byteCount;
    int32_t width;
    int32_t height;
    int32_t format;  // FxPixelFormat
};

// The pixels as a picture with alpha (255 for BGR), after checking the sides, the format and
// that the buffer lies in memory and holds width x height pixels.
Outcome ReadPicture(const PixelInput& input, RgbaImage& picture);

// A name of 1..kMaxNameBytes bytes without a NUL among them.
Outcome ReadName(const char* text, int32_t byteCount, std::string& name);

// A command of 0..kMaxCommandBytes bytes; like any C text it ends at a NUL within them.
Outcome ReadCommand(const char* text, int32_t byteCount, std::string& command);

// A command of 0..kMaxCommandBytes bytes exactly as passed, NUL bytes included, for the
// checker to tell what a plug-in would not see.
Outcome ReadCommandBytes(const char* text, int32_t byteCount, std::string& command);

// A scene's text of 0..kMaxSceneTextBytes bytes exactly as passed (the reader reports a NUL).
inline constexpr int32_t kMaxSceneTextBytes = 64 << 20;
Outcome ReadSceneText(const char* text, int32_t byteCount, std::string& scene);

// A buffer of `bytes` bytes the page passes, null or beyond the module's memory refused.
Outcome CheckBuffer(const char* what, const void* buffer, int64_t bytes);

// False when a block of that size cannot be had now; then nothing is allocated.
bool Affordable(uint64_t bytes);

}  // namespace fxhost
