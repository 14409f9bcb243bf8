/*
 * Splits 32-bit picture words into byte planes, so that a blit can work on bytes without testing
 * pixels. StorePackedPictures gives PackPetalImage a moving place in one block and steps on by
 * PackedBytes; that formula and the plane offsets in PackPetalImage must therefore change
 * together. The plain blits at the end depend on what packing guarantees: a keyed picture's hidden
 * colour bytes are 0.
 */
#include "packed_pictures.h"

#include <cstdint>
#include <cstring>

namespace fallpetal {

namespace {

// Sets the 3 bits of pixel i's bytes in its row of the mask.
void SetMaskBits(unsigned char* mask, int32_t maskPitch, int32_t width, size_t i) {
    // With width 10, pixel 12 is in row 1 and owns bits 6, 7 and 8, which straddle two bytes;
    // hence the step bit by bit.
    const size_t row = i / static_cast<size_t>(width);
    const size_t first = 3 * (i % static_cast<size_t>(width));
    for (size_t bit = first; bit < first + 3; ++bit) {
        mask[row * static_cast<size_t>(maskPitch) + bit / 8] |=
            static_cast<unsigned char>(1u << (bit % 8));
    }
}

}  // namespace

uint64_t PackedBytes(int32_t width, int32_t height, PackedKind kind) {
    if (width < 1 || height < 1) return 0;
    const uint64_t pixels = uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height);
    if (kind == PackedKind::light) return 3 * pixels;
    // A keyed picture of 10 x 2 takes 120 bytes for its two planes and 2 mask rows of 24 bytes,
    // 168 in all.
    return 2 * 3 * pixels + uint64_t{static_cast<uint32_t>(MaskPitch(width))} * height;
}

int32_t MaskPitch(int32_t width) {
    // 3 x width bits in words of 64, and two words more; the widths a PetalImage can have keep
    // this far below INT32_MAX.
    const int64_t words = (3 * int64_t{width} + 63) / 64 + 2;
    return static_cast<int32_t>(8 * words);
}

PackedPicture PackPetalImage(const uint32_t* words, int32_t width, int32_t height, PackedKind kind,
                             unsigned char* place) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    const bool keyed = kind == PackedKind::keyed;
    unsigned char* colour = place;
    unsigned char* visible = keyed ? place + 3 * pixels : nullptr;
    unsigned char* mask = keyed ? place + 6 * pixels : nullptr;
    const int32_t maskPitch = keyed ? MaskPitch(width) : 0;
    // SetMaskBits only ORs bits in, so the hidden pixels' bits and the padding have to be 0
    // beforehand.
    if (keyed) std::memset(mask, 0, static_cast<size_t>(maskPitch) * static_cast<size_t>(height));
    bool colourShowsVisible = keyed;
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t word = words[i];
        // All ones from bit 31 alone: 0 - 1 for a visible word, 0 - 0 for a key word.
        const auto flag = static_cast<unsigned char>(0u - (word >> 31));
        for (size_t c = 0; c < 3; ++c) {
            const auto byte = static_cast<unsigned char>(word >> (8 * c));
            colour[3 * i + c] = keyed ? byte & flag : byte;
            if (keyed) visible[3 * i + c] = flag;
            // A visible pixel with a 0 in one channel, such as 0x80FF0010, looks hidden in that
            // byte of the colour plane; one such byte settles it for the whole picture.
            if (flag != 0 && byte == 0) colourShowsVisible = false;
        }
        if (keyed && flag != 0) SetMaskBits(mask, maskPitch, width, i);
    }
    return PackedPicture{colour, visible, 3 * width, mask, maskPitch, colourShowsVisible};
}

void StorePackedPictures(PetalState& state, unsigned char* place) {
    for (int32_t k = 0; k < kLayerCount; ++k) {
        const PetalLayer& layer = state.layers[k];
        // A layer without a picture takes no bytes, so place stays where it is.
        if (layer.image == 0) continue;
        const auto* words = reinterpret_cast<const uint32_t*>(layer.image);
        const PackedKind kind = KindOf(words);
        state.packed[k] = PackPetalImage(words, layer.rowBytes / 4, layer.height, kind, place);
        // The store holds every layer's picture: its size is within a size_t.
        place += static_cast<size_t>(PackedBytes(layer.rowBytes / 4, layer.height, kind));
    }
}

void ForgetPackedPictures(PetalState& state) {
    for (PackedPicture& picture : state.packed) picture = PackedPicture{};
    // This points at an entry of state.packed, which has just been emptied.
    state.packedLayer = nullptr;
}

void PackedKeyBytes(const unsigned char* colour, const unsigned char* visible,
                    ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride, int32_t bytes,
                    int32_t rows) {
    for (int32_t j = 0; j < rows; ++j) {
        const unsigned char* c = colour + j * sourcePitch;
        const unsigned char* v = visible + j * sourcePitch;
        unsigned char* d = dest + j * destStride;
        for (int32_t i = 0; i < bytes; ++i) {
            // Where v is 0xFF the screen byte is masked out and c replaces it; where v is 0, c is
            // 0 as well and the screen byte stays.
            d[i] = static_cast<unsigned char>(c[i] | (d[i] & ~v[i]));
        }
    }
}

void PackedAddBytes(const unsigned char* colour, const unsigned char*, ptrdiff_t sourcePitch,
                    unsigned char* dest, ptrdiff_t destStride, int32_t bytes, int32_t rows) {
    for (int32_t j = 0; j < rows; ++j) {
        const unsigned char* c = colour + j * sourcePitch;
        unsigned char* d = dest + j * destStride;
        for (int32_t i = 0; i < bytes; ++i) {
            // Summed as int so that the overflow shows: 200 + 100 is 300 and is stored as 255,
            // where a byte would wrap to 44.
            const int32_t sum = d[i] + c[i];
            d[i] = static_cast<unsigned char>(sum > 255 ? 255 : sum);
        }
    }
}

}  // namespace fallpetal
