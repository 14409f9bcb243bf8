#include "blits_simd128.h"

#include <wasm_simd128.h>

#include "packed_pictures.h"

namespace fallpetal {

namespace {

// The colour plane of a keyed picture is 0 where the pixel is not visible.
struct PackedKeyStep {
    static v128_t Apply(v128_t screen, const unsigned char* colour, const unsigned char* visible) {
        return wasm_v128_or(wasm_v128_load(colour),
                            wasm_v128_andnot(screen, wasm_v128_load(visible)));
    }
    static constexpr PackedBlitRoutine kPlain = PackedKeyBytes;
};

struct PackedAddStep {
    static v128_t Apply(v128_t screen, const unsigned char* colour, const unsigned char*) {
        return wasm_u8x16_add_sat(screen, wasm_v128_load(colour));
    }
    static constexpr PackedBlitRoutine kPlain = PackedAddBytes;
};

// One row of 16 bytes and more: steps of 16, the last ending at the row's last byte and
// overlapping the step before it, computed from the screen bytes as they were before the row.
template <typename Step>
void PackedRow(const unsigned char* colour, const unsigned char* visible, unsigned char* dest,
               int32_t bytes) {
    const int32_t last = bytes - 16;
    const v128_t lastScreen = wasm_v128_load(dest + last);
    int32_t i = 0;
    for (; i <= last; i += 16)
        wasm_v128_store(dest + i, Step::Apply(wasm_v128_load(dest + i), colour + i, visible + i));
    if (i < bytes)
        wasm_v128_store(dest + last, Step::Apply(lastScreen, colour + last, visible + last));
}

// Two rows, their steps interleaved, each walked by pointers of its own: the engine then
// addresses every load and store straight from a pointer, with no sum to form first.
template <typename Step>
void PackedRowPair(const unsigned char* colour, const unsigned char* visible, ptrdiff_t sourcePitch,
                   unsigned char* dest, ptrdiff_t destStride, int32_t bytes) {
    const int32_t last = bytes - 16;
    unsigned char* const upper = dest + destStride;
    const unsigned char* const upperColour = colour + sourcePitch;
    const unsigned char* const upperVisible = visible + sourcePitch;
    const v128_t lastScreen = wasm_v128_load(dest + last);
    const v128_t upperLastScreen = wasm_v128_load(upper + last);
    unsigned char* d0 = dest;
    unsigned char* d1 = upper;
    const unsigned char* c0 = colour;
    const unsigned char* c1 = upperColour;
    const unsigned char* v0 = visible;
    const unsigned char* v1 = upperVisible;
    int32_t i = 0;
    for (; i <= last; i += 16, d0 += 16, d1 += 16, c0 += 16, c1 += 16, v0 += 16, v1 += 16) {
        wasm_v128_store(d0, Step::Apply(wasm_v128_load(d0), c0, v0));
        wasm_v128_store(d1, Step::Apply(wasm_v128_load(d1), c1, v1));
    }
    if (i < bytes) {
        wasm_v128_store(dest + last, Step::Apply(lastScreen, colour + last, visible + last));
        wasm_v128_store(upper + last,
                        Step::Apply(upperLastScreen, upperColour + last, upperVisible + last));
    }
}

// Rows two at a time. Each petal row is a screen line of its own that is not yet in the
// first-level cache: the engine's code for one row at a time leaves the processor waiting for
// one such line after another, where two rows' steps keep two lines coming at once.
template <typename Step>
void PackedRows(const unsigned char* colour, const unsigned char* visible, ptrdiff_t sourcePitch,
                unsigned char* dest, ptrdiff_t destStride, int32_t bytes, int32_t rows) {
    if (bytes < 16) {
        Step::kPlain(colour, visible, sourcePitch, dest, destStride, bytes, rows);
        return;
    }
    int32_t j = 0;
    for (; j + 1 < rows; j += 2) {
        PackedRowPair<Step>(colour, visible, sourcePitch, dest, destStride, bytes);
        colour += 2 * sourcePitch;
        visible += 2 * sourcePitch;
        dest += 2 * destStride;
    }
    if (j < rows) PackedRow<Step>(colour, visible, dest, bytes);
}

}  // namespace

void PackedKeyBlitSimd128(const unsigned char* colour, const unsigned char* visible,
                          ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                          int32_t bytes, int32_t rows) {
    PackedRows<PackedKeyStep>(colour, visible, sourcePitch, dest, destStride, bytes, rows);
}

void PackedAddBlitSimd128(const unsigned char* colour, const unsigned char* visible,
                          ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                          int32_t bytes, int32_t rows) {
    // The add step reads no visibility plane, which may be null: the colour plane stands in,
    // so that the row walk moves valid pointers only.
    static_cast<void>(visible);
    PackedRows<PackedAddStep>(colour, colour, sourcePitch, dest, destStride, bytes, rows);
}

}  // namespace fallpetal
