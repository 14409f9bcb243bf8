#include "blits_avx512.h"

#include <immintrin.h>

#include <cstring>

namespace fallpetal {

namespace {

constexpr int32_t kStep = 64;
constexpr int32_t kHalfStep = 32;

// Byte i of the mask set for i < count, count 0..64. Made by a comparison rather than from a
// 64-bit integer, which a 32-bit build cannot move into a mask register in one step.
__mmask64 FirstBytes(int32_t count) {
    const __m512i index = _mm512_set_epi8(
        63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42, 41,
        40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18,
        17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm512_cmplt_epu8_mask(index, _mm512_set1_epi8(static_cast<char>(count)));
}

uint64_t LoadWord(const unsigned char* at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The kinds of step a row is made of: whole steps of 64 bytes, then a last step of 64 or 32
// bytes, or of fewer, whose loads and stores are masked to the row's bytes; the narrower
// steps are the cheaper.
struct Whole {
    using Vector = __m512i;
    using Mask = __mmask64;
    static Vector Load(const unsigned char* at, Mask) { return _mm512_loadu_si512(at); }
    static void Store(unsigned char* at, Mask, Vector bytes) { _mm512_storeu_si512(at, bytes); }
    static void StoreMasked(unsigned char* at, Mask bytes, Vector v) {
        _mm512_mask_storeu_epi8(at, bytes, v);
    }
    static Mask NotZero(Vector v) { return _mm512_test_epi8_mask(v, v); }
    static Vector AddSaturating(Vector a, Vector b) { return _mm512_adds_epu8(a, b); }
};

struct Last : Whole {
    static Vector Load(const unsigned char* at, Mask bytes) {
        return _mm512_maskz_loadu_epi8(bytes, at);
    }
    static void Store(unsigned char* at, Mask bytes, Vector v) { StoreMasked(at, bytes, v); }
};

struct Half {
    using Vector = __m256i;
    using Mask = __mmask32;
    static Vector Load(const unsigned char* at, Mask) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }
    static void Store(unsigned char* at, Mask, Vector bytes) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), bytes);
    }
    static void StoreMasked(unsigned char* at, Mask bytes, Vector v) {
        _mm256_mask_storeu_epi8(at, bytes, v);
    }
    static Mask NotZero(Vector v) { return _mm256_test_epi8_mask(v, v); }
    static Vector AddSaturating(Vector a, Vector b) { return _mm256_adds_epu8(a, b); }
};

struct LastHalf : Half {
    static Vector Load(const unsigned char* at, Mask bytes) {
        return _mm256_maskz_loadu_epi8(bytes, at);
    }
    static void Store(unsigned char* at, Mask bytes, Vector v) { StoreMasked(at, bytes, v); }
};

// The bytes of one row's steps: the whole steps, then the last with its mask.
struct RowShape {
    int32_t steps;  // including the last
    __mmask64 last;
};

// Each row's steps, kSteps of them, or shape.steps where kSteps is 0: a constant for the
// rows of one or two steps that petals have, so that their row loops carry no inner loop.
template <int32_t kSteps, typename LastStep, typename Step>
void EachRow(const Step& step, const RowShape& shape, int32_t rows) {
    const int32_t steps = kSteps != 0 ? kSteps : shape.steps;
    const auto last = static_cast<typename LastStep::Mask>(shape.last);
    for (int32_t j = 0; j < rows; ++j) {
        for (int32_t s = 0; s + 1 < steps; ++s) step(Whole{}, j, s * kStep, FirstBytes(kStep));
        step(LastStep{}, j, (steps - 1) * kStep, last);
    }
}

template <typename LastStep, typename Step>
void EachRowOf(const Step& step, const RowShape& shape, int32_t rows) {
    if (shape.steps == 1) {
        EachRow<1, LastStep>(step, shape, rows);
    } else if (shape.steps == 2) {
        EachRow<2, LastStep>(step, shape, rows);
    } else {
        EachRow<0, LastStep>(step, shape, rows);
    }
}

// step(kind, row, first byte, mask of the step's bytes) over every step of every row.
template <typename Step>
void EachStep(const Step& step, int32_t bytes, int32_t rows) {
    if (bytes <= 0) return;
    const int32_t steps = (bytes + kStep - 1) / kStep;
    const int32_t lastBytes = bytes - (steps - 1) * kStep;
    const RowShape shape{steps, FirstBytes(lastBytes)};
    if (lastBytes == kStep) {
        EachRowOf<Whole>(step, shape, rows);
    } else if (lastBytes > kHalfStep) {
        EachRowOf<Last>(step, shape, rows);
    } else if (lastBytes == kHalfStep) {
        EachRowOf<Half>(step, shape, rows);
    } else {
        EachRowOf<LastHalf>(step, shape, rows);
    }
}

// The key blit over a colour plane whose visible bytes are those that are not 0.
void KeyRowsByColour(const unsigned char* colour, ptrdiff_t sourcePitch, unsigned char* dest,
                     ptrdiff_t destStride, int32_t bytes, int32_t rows) {
    const auto step = [=](auto kind, int32_t j, int32_t at, auto bytesOfStep) {
        using Kind = decltype(kind);
        // A last step's bytes past the row are loaded as 0: not shown.
        const auto shown = Kind::Load(colour + j * sourcePitch + at, bytesOfStep);
        Kind::StoreMasked(dest + j * destStride + at, Kind::NotZero(shown), shown);
    };
    EachStep(step, bytes, rows);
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
    const auto step = [=](auto kind, int32_t j, int32_t at, auto bytesOfStep) {
        using Kind = decltype(kind);
        const unsigned char* bits = first + j * maskPitch + at / 8;
        const uint64_t word = shift == 0
                                  ? LoadWord(bits)
                                  : LoadWord(bits) >> shift | LoadWord(bits + 8) << (64 - shift);
        const auto shown = static_cast<typename Kind::Mask>(word) & bytesOfStep;
        const unsigned char* c = colour + j * sourcePitch + at;
        Kind::StoreMasked(dest + j * destStride + at, shown, Kind::Load(c, bytesOfStep));
    };
    EachStep(step, bytes, rows);
}

void PackedKeyBlitAvx512(const unsigned char* colour, const unsigned char* visible,
                         ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                         int32_t bytes, int32_t rows) {
    const auto step = [=](auto kind, int32_t j, int32_t at, auto bytesOfStep) {
        using Kind = decltype(kind);
        const ptrdiff_t source = j * sourcePitch + at;
        // The visibility bytes are 0xFF or 0: not 0 where shown, loaded as 0 past the row.
        const auto shown = Kind::NotZero(Kind::Load(visible + source, bytesOfStep));
        Kind::StoreMasked(dest + j * destStride + at, shown,
                          Kind::Load(colour + source, bytesOfStep));
    };
    EachStep(step, bytes, rows);
}

void PackedAddBlitAvx512(const unsigned char* colour, const unsigned char*, ptrdiff_t sourcePitch,
                         unsigned char* dest, ptrdiff_t destStride, int32_t bytes, int32_t rows) {
    const auto step = [=](auto kind, int32_t j, int32_t at, auto bytesOfStep) {
        using Kind = decltype(kind);
        unsigned char* d = dest + j * destStride + at;
        const auto light = Kind::Load(colour + j * sourcePitch + at, bytesOfStep);
        Kind::Store(d, bytesOfStep, Kind::AddSaturating(Kind::Load(d, bytesOfStep), light));
    };
    EachStep(step, bytes, rows);
}

}  // namespace fallpetal
