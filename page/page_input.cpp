/*
 * Checks the raw pointers, sizes and byte counts a page passes and turns them into owned pictures
 * and strings. Range checks come first, then the test that the buffer lies in the module's memory,
 * and only then are bytes read, so a refused input leaves the caller's output as it was. Results
 * travel back as an Outcome holding a status and a message, and no state is kept between calls.
 */
#include "page_input.h"

#include <cstdlib>
#include <cstring>

#include "nul_in_name.h"
#include "page_memory.h"

namespace fxhost {

namespace {

Outcome Failure(FxStatus status, const std::string& message) {
    return {status, message};
}

int64_t BytesPerPixel(int32_t format) {
    return format == FX_RGBA ? 4 : 3;
}

void CopyRgba(const uint8_t* pixels, RgbaImage& picture) {
    std::memcpy(picture.pixels.data(), pixels, picture.pixels.size());
}

// Swaps blue and red and adds an opaque alpha: the bytes 10, 20, 30 become 30, 20, 10, 255. The
// loop count comes from the picture, so it must already have its final size, and the source must
// hold three bytes for each of its pixels.
void CopyBgr(const uint8_t* pixels, RgbaImage& picture) {
    uint8_t* out = picture.pixels.data();
    const size_t count = picture.pixels.size() / 4;
    for (size_t i = 0; i < count; ++i, pixels += 3, out += 4) {
        out[0] = pixels[2];
        out[1] = pixels[1];
        out[2] = pixels[0];
        out[3] = 255;
    }
}

Outcome CheckTextBytes(const char* what, const void* text, int32_t byteCount, int32_t minimum,
                       int32_t maximum) {
    if (byteCount < minimum || byteCount > maximum) {
        return Failure(FX_BAD_ARGUMENT, std::string(what) + " of " + std::to_string(byteCount) +
                                            " bytes (" + std::to_string(minimum) + ".." +
                                            std::to_string(maximum) + " allowed)");
    }
    // An empty text passes whatever its pointer is, even null, so callers that allow 0 bytes must
    // not read through the pointer in that case.
    if (byteCount == 0) return Ok();
    return CheckBuffer(what, text, byteCount);
}

}  // namespace

Outcome CheckSide(const char* what, int32_t side, int32_t minimum) {
    if (side >= minimum && side <= kMaxSide) return Ok();
    return Failure(FX_BAD_SIZE, std::string(what) + " " + std::to_string(side) + " outside " +
                                    std::to_string(minimum) + ".." + std::to_string(kMaxSide));
}

Outcome CheckBuffer(const char* what, const void* buffer, int64_t bytes) {
    if (buffer == nullptr) return Failure(FX_BAD_BUFFER, std::string(what) + ": null buffer");
    // The sign is tested before the cast, which would turn a negative count into a huge size.
    if (bytes < 0 || !InModuleMemory(buffer, static_cast<size_t>(bytes))) {
        return Failure(FX_BAD_BUFFER, std::string(what) + ": " + std::to_string(bytes) +
                                          " bytes do not lie in the module's memory");
    }
    return Ok();
}

Outcome ReadPicture(const PixelInput& input, RgbaImage& picture) {
    for (const Outcome& check : {CheckSide("width", input.width, kMinPictureSide),
                                 CheckSide("height", input.height, kMinPictureSide)}) {
        if (check.status != FX_OK) return check;
    }
    if (input.format != FX_RGBA && input.format != FX_BGR) {
        return Failure(FX_BAD_ARGUMENT,
                       "pixel format " + std::to_string(input.format) + " (0 RGBA, 1 BGR)");
    }
    // Both sides are known to be in range here, so the product is positive and a negative
    // byteCount fails the comparison below. A 3 x 2 BGR picture needs 18 bytes, while its RGBA
    // copy takes 24.
    const int64_t needed = int64_t{input.width} * input.height * BytesPerPixel(input.format);
    if (input.byteCount < needed) {
        return Failure(FX_BAD_BUFFER, "pixels: " + std::to_string(input.byteCount) +
                                          " bytes given, " + std::to_string(needed) + " needed");
    }
    // Only the bytes that will be read are checked; a larger byteCount is accepted and its excess
    // ignored.
    if (Outcome check = CheckBuffer("pixels", input.pixels, needed); check.status != FX_OK) {
        return check;
    }
    const uint64_t bytes = uint64_t(input.width) * uint64_t(input.height) * 4;
    if (!Affordable(bytes)) return Failure(FX_NO_MEMORY, "no memory for the picture");
    picture = RgbaImage{input.width, input.height, std::vector<uint8_t>(bytes)};
    if (input.format == FX_RGBA) {
        CopyRgba(input.pixels, picture);
    } else {
        CopyBgr(input.pixels, picture);
    }
    return Ok();
}

Outcome ReadName(const char* text, int32_t byteCount, std::string& name) {
    if (Outcome check = CheckTextBytes("name", text, byteCount, 1, kMaxNameBytes);
        check.status != FX_OK) {
        return check;
    }
    if (const auto nul = NulPosition(std::string_view(text, static_cast<size_t>(byteCount)))) {
        return Failure(FX_BAD_ARGUMENT, NulMessage("the name", *nul));
    }
    name.assign(text, static_cast<size_t>(byteCount));
    return Ok();
}

// Keeps the text up to its first NUL, so three bytes 'a', NUL, 'b' give "a", where
// ReadCommandBytes keeps all three.
Outcome ReadCommand(const char* text, int32_t byteCount, std::string& command) {
    if (Outcome check = CheckTextBytes("command", text, byteCount, 0, kMaxCommandBytes);
        check.status != FX_OK) {
        return check;
    }
    command.clear();
    // Returns before memchr, since the pointer may be null here.
    if (byteCount == 0) return Ok();
    const void* end = std::memchr(text, '\0', static_cast<size_t>(byteCount));
    const size_t length =
        end ? static_cast<size_t>(static_cast<const char*>(end) - text) : size_t(byteCount);
    command.assign(text, length);
    return Ok();
}

Outcome ReadCommandBytes(const char* text, int32_t byteCount, std::string& command) {
    if (Outcome check = CheckTextBytes("command", text, byteCount, 0, kMaxCommandBytes);
        check.status != FX_OK) {
        return check;
    }
    // The empty literal stands in for a pointer that may be null when the count is 0.
    command.assign(byteCount == 0 ? "" : text, static_cast<size_t>(byteCount));
    return Ok();
}

Outcome ReadSceneText(const char* text, int32_t byteCount, std::string& scene) {
    if (Outcome check = CheckTextBytes("scene text", text, byteCount, 0, kMaxSceneTextBytes);
        check.status != FX_OK) {
        return check;
    }
    scene.assign(byteCount == 0 ? "" : text, static_cast<size_t>(byteCount));
    return Ok();
}

bool Affordable(uint64_t bytes) {
    // Compared in 64 bits before the cast below, which could otherwise cut a large request down to
    // a small one where size_t has 32 bits.
    if (bytes > SIZE_MAX / 2) return false;
    void* block = std::malloc(static_cast<size_t>(bytes));
    std::free(block);
    return block != nullptr;
}

}  // namespace fxhost
