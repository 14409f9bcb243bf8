#include "blits_avx512.h"

#include <immintrin.h>

#include <cstring>
#include <type_traits>

namespace fallpetal {

namespace {

constexpr int32_t kStep = 64;

// Byte i of the mask set for i < count, count 0..64. Made by a comparison rather than from a
// 64-bit integer, which a 32-bit build cannot move into a mask register in one step.
__mmask64 FirstBytes(int32_t count) {
    const __m512i index = _mm512_set_epi8(
        63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41,
        40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18,
        17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm512_cmplt_epu8_mask(index, _mm512_set1_epi8(static_cast<char>(count)));
}

__m512i Load64(const unsigned char* at, __mmask64 bytes) {
    return _mm512_maskz_loadu_epi8(bytes, at);
}

// The 64 bytes at at, or those of bytes alone where the step is not whole; a whole step's load
// waits for no mask.
template <bool kWhole>
__m512i LoadStep(const unsigned char* at, __mmask64 bytes) {
    if constexpr (kWhole) {
        return _mm512_loadu_si512(at);
    } else {
        return Load64(at, bytes);
    }
}

uint64_t LoadWord(const unsigned char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

constexpr std::true_type kWholeStep;
constexpr std::false_type kLastStep;

__mmask64 LoadMask(const unsigned char* at) {
    __mmask64 mask;
    std::memcpy(&mask, at, sizeof mask);
    return mask;
}

// The bytes of one row's steps: the whole steps, then the last with its mask.
struct RowShape {
    int32_t steps;  // including the last
    __mmask64 last;
};

RowShape ShapeOf(int32_t bytes) {
    const int32_t steps = (bytes + kStep - 1) / kStep;
    return RowShape{steps, FirstBytes(bytes - (steps - 1) * kStep)};
}

// Step s of a row's steps, kSteps of them, or shape.steps where kSteps is 0: the step's own
// count of steps is a constant for the rows of one or two steps that petals have, so that
// their row loops carry no inner loop.
template <int32_t kSteps, typename Step>
void EachStep(const Step& step, const RowShape& shape, int32_t row) {
    const int32_t steps = kSteps != 0 ? kSteps : shape.steps;
    for (int32_t s = 0; s + 1 < steps; ++s) step(row, s * kStep, FirstBytes(kStep), kWholeStep);
    step(row, (steps - 1) * kStep, shape.last, kLastStep);
}

template <typename Step>
void EachRow(const Step& step, int32_t bytes, int32_t rows) {
    if (bytes <= 0) return;
    const RowShape shape = ShapeOf(bytes);
    if (shape.steps == 1) {
        for (int32_t j = 0; j < rows; ++j) EachStep<1>(step, shape, j);
    } else if (shape.steps == 2) {
        for (int32_t j = 0; j < rows; ++j) EachStep<2>(step, shape, j);
    } else {
        for (int32_t j = 0; j < rows; ++j) EachStep<0>(step, shape, j);
    }
}

// The key blit over a colour plane whose visible bytes are those that are not 0.
void KeyRowsByColour(const unsigned char* colour, ptrdiff_t sourcePitch, unsigned char* dest,
                     ptrdiff_t destStride, int32_t bytes, int32_t rows) {
    const auto step = [=](int32_t j, int32_t at, __mmask64 bytesOfStep, auto whole) {
        // A last step's bytes past the row are loaded as 0: not shown.
        const __m512i shown = LoadStep<whole()>(colour + j * sourcePitch + at, bytesOfStep);
        _mm512_mask_storeu_epi8(dest + j * destStride + at, _mm512_test_epi8_mask(shown, shown),
                                shown);
    };
    EachRow(step, bytes, rows);
}

}  // namespace

void MaskedKeyBlitAvx512(const unsigned char* colour, ptrdiff_t sourcePitch,
                         const unsigned char* mask, ptrdiff_t maskPitch, int32_t firstBit,
                         unsigned char* dest, ptrdiff_t destStride, int32_t bytes, int32_t rows) {
    if (mask == nullptr) {
        KeyRowsByColour(colour, sourcePitch, dest, destStride, bytes, rows);
        return;
    }
    // Every step's bits start at the same bit of a byte: firstBit's. At bit 0, the step's
    // bits are the 8 bytes from its first; elsewhere they are shifted out of 16.
    const unsigned char* first = mask + firstBit / 8;
    const int32_t shift = firstBit % 8;
    const auto stepBits = [=](int32_t j, int32_t at) {
        const unsigned char* bits = first + j * maskPitch + at / 8;
        if (shift == 0) return LoadMask(bits);
        return static_cast<__mmask64>(LoadWord(bits) >> shift | LoadWord(bits + 8) << (64 - shift));
    };
    const auto step = [=](int32_t j, int32_t at, __mmask64 bytesOfStep, auto whole) {
        __mmask64 shown = stepBits(j, at);
        if constexpr (!whole()) shown &= bytesOfStep;
        const unsigned char* c = colour + j * sourcePitch + at;
        _mm512_mask_storeu_epi8(dest + j * destStride + at, shown,
                                LoadStep<whole()>(c, bytesOfStep));
    };
    EachRow(step, bytes, rows);
}

void PackedKeyBlitAvx512(const unsigned char* colour, const unsigned char* visible,
                         ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                         int32_t bytes, int32_t rows) {
    const auto step = [=](int32_t j, int32_t at, __mmask64 bytesOfStep, auto whole) {
        const ptrdiff_t source = j * sourcePitch + at;
        const __mmask64 shown =
            _mm512_movepi8_mask(LoadStep<whole()>(visible + source, bytesOfStep)) & bytesOfStep;
        _mm512_mask_storeu_epi8(dest + j * destStride + at, shown,
                                LoadStep<whole()>(colour + source, bytesOfStep));
    };
    EachRow(step, bytes, rows);
}

void PackedAddBlitAvx512(const unsigned char* colour, const unsigned char*, ptrdiff_t sourcePitch,
                         unsigned char* dest, ptrdiff_t destStride, int32_t bytes, int32_t rows) {
    const auto step = [=](int32_t j, int32_t at, __mmask64 bytesOfStep, auto whole) {
        unsigned char* d = dest + j * destStride + at;
        const __m512i light = LoadStep<whole()>(colour + j * sourcePitch + at, bytesOfStep);
        const __m512i sum = _mm512_adds_epu8(LoadStep<whole()>(d, bytesOfStep), light);
        if constexpr (whole()) {
            _mm512_storeu_si512(d, sum);
        } else {
            _mm512_mask_storeu_epi8(d, bytesOfStep, sum);
        }
    };
    EachRow(step, bytes, rows);
}

}  // namespace fallpetal
