/*
 * Holds the one host object and the services a plug-in calls, which read their answers from it.
 * AllocDIB builds a picture in guarded memory and keeps its buffer in loaded; FreeDIB finds the
 * buffer by its pixel address and drops it. RenderSprite draws nothing but counts and digests its
 * calls, so that two Draws can be compared.
 */
#include "guarded_host.h"

#include <algorithm>
#include <cstring>

#include "failure.h"

namespace fuzzing {
namespace {

uint32_t NameHash(const char* name) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const char* p = name; *p != '\0'; ++p) {
        hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
    }
    return hash;
}

void StorePixel(unsigned char* at, uint32_t colour) {
    at[0] = static_cast<unsigned char>(colour);
    at[1] = static_cast<unsigned char>(colour >> 8);
    at[2] = static_cast<unsigned char>(colour >> 16);
}

// Rows of 24-bit pixels padded to 4 bytes; about a quarter of them take the key colour.
void FillPicture(unsigned char* pixels, const PictureAnswer& answer, size_t stride) {
    // Setting the low bit keeps the state from being 0, where the shifts and xors below would stay
    // forever.
    uint32_t state = answer.seed | 1u;
    for (int32_t row = 0; row < answer.height; ++row) {
        unsigned char* line = pixels + stride * static_cast<size_t>(row);
        for (int32_t x = 0; x < answer.width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            StorePixel(line + 3 * x, (state & 3) == 0 ? answer.firstPixel : state >> 8);
        }
    }
    // The loop may have given this pixel another colour, so it is set last; an empty picture has
    // no byte to write.
    if (answer.width > 0 && answer.height > 0) StorePixel(pixels, answer.firstPixel);
}

// The pixel data ends right after the last pixel: a reader has no business with the pad
// bytes of the last row, and one that reads them faults.
size_t PixelBytes(const PictureAnswer& answer, size_t stride) {
    // Also keeps height - 1 from being converted to a huge size when the height is 0.
    if (answer.width <= 0 || answer.height <= 0) return 0;
    return stride * static_cast<size_t>(answer.height - 1) + 3 * static_cast<size_t>(answer.width);
}

const PictureAnswer* FindPicture(const char* fileName) {
    const auto& pictures = Host().pictures;
    if (pictures.empty()) return nullptr;
    // The same name gets the same entry as long as the number of pictures is unchanged.
    const PictureAnswer& answer = pictures[NameHash(fileName) % pictures.size()];
    return answer.loads ? &answer : nullptr;
}

// The multiplication after each xor makes the order count, so swapping x and y generally changes
// the digest.
uint64_t Mix(uint64_t digest, int32_t value) {
    return (digest ^ static_cast<uint32_t>(value)) * 1099511628211ull;
}

}  // namespace

GuardedHost& Host() {
    static GuardedHost host;
    return host;
}

void ResetHost() {
    // Dropping the old buffers runs their slack checks, so an overwritten spare byte aborts here.
    Host() = GuardedHost{};
}

}  // namespace fuzzing

using fuzzing::Fail;
using fuzzing::Host;

FX_SERVICE_EXPORT void FX_CALL OvraGetWindowSize(int32_t* width, int32_t* height) {
    *width = Host().screenWidth;
    *height = Host().screenHeight;
}

FX_SERVICE_EXPORT void FX_CALL AllocDIB(DibInfo* info, const char* fileName) {
    const fuzzing::PictureAnswer* answer = fuzzing::FindPicture(fileName);
    if (answer == nullptr) return;
    // Five pixels take 15 bytes and a stride of 16; with three rows PixelBytes then gives 2 * 16 +
    // 15 = 47.
    const size_t stride = (3 * static_cast<size_t>(answer->width) + 3) / 4 * 4;
    guarded::GuardedBuffer pixels(fuzzing::PixelBytes(*answer, stride), Host().touching);
    fuzzing::FillPicture(pixels.data(), *answer, stride);
    info->width = answer->width;
    info->height = answer->height;
    info->hostData = 0x5EED;
    info->pixels = pixels.data();
    // The address stored in info stays right, because neither this move nor a later growth of the
    // vector copies the pixels.
    Host().loaded.push_back(std::move(pixels));
}

FX_SERVICE_EXPORT void FX_CALL FreeDIB(DibInfo* info) {
    if (info->pixels == nullptr) return;  // a picture that did not load
    auto& loaded = Host().loaded;
    const auto found = std::find_if(loaded.begin(), loaded.end(), [info](const auto& buffer) {
        return buffer.data() == info->pixels;
    });
    if (found == loaded.end()) Fail("FreeDIB of pixels that AllocDIB did not hand out");
    // Erasing releases the buffer: its slack is checked and its pages are unmapped.
    loaded.erase(found);
}

FX_SERVICE_EXPORT void FX_CALL GetSpriteData(int32_t sprite, int32_t* width, int32_t* height,
                                             int32_t* cells) {
    const auto& sprites = Host().sprites;
    // The unsigned cast keeps a negative sprite number in range: -1 with four entries picks entry
    // 3.
    const fuzzing::SpriteAnswer answer =
        sprites.empty() ? fuzzing::SpriteAnswer{}
                        : sprites[static_cast<uint32_t>(sprite) % sprites.size()];
    *width = answer.width;
    *height = answer.height;
    *cells = answer.cells;
}

FX_SERVICE_EXPORT void FX_CALL RenderSprite(int32_t sprite, int32_t cell, int32_t x, int32_t y,
                                            int32_t opacity) {
    auto& host = Host();
    if (!host.insideDraw) Fail("RenderSprite called outside Draw");
    if (opacity != host.opacity)
        Fail("RenderSprite opacity %d, expected %d", opacity, host.opacity);
    // Counted only after both rules have been checked.
    ++host.renderCalls;
    for (const int32_t value : {sprite, cell, x, y}) {
        host.renderDigest = fuzzing::Mix(host.renderDigest, value);
    }
}
