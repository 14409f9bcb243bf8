#include "packed_pictures.h"

#include <cstdint>

namespace fallpetal {

size_t PackedBytes(int32_t width, int32_t height, PackedKind kind) {
    if (width < 1 || height < 1) return 0;
    const size_t planes = kind == PackedKind::keyed ? 2 : 1;
    return planes * 3 * static_cast<size_t>(width) * static_cast<size_t>(height);
}

PackedPicture PackPetalImage(const uint32_t* words, int32_t width, int32_t height, PackedKind kind,
                             unsigned char* place) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    const bool keyed = kind == PackedKind::keyed;
    unsigned char* colour = place;
    unsigned char* visible = keyed ? place + 3 * pixels : nullptr;
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t word = words[i];
        // All ones from bit 31 alone: 0 - 1 for a visible word, 0 - 0 for a key word.
        const auto flag = static_cast<unsigned char>(0u - (word >> 31));
        for (size_t c = 0; c < 3; ++c) {
            const auto byte = static_cast<unsigned char>(word >> (8 * c));
            colour[3 * i + c] = keyed ? byte & flag : byte;
            if (keyed) visible[3 * i + c] = flag;
        }
    }
    return PackedPicture{colour, visible, 3 * width};
}

void StorePackedPictures(PetalState& state, unsigned char* place) {
    for (int32_t k = 0; k < kLayerCount; ++k) {
        const PetalLayer& layer = state.layers[k];
        if (layer.image == 0) continue;
        const auto* words = reinterpret_cast<const uint32_t*>(layer.image);
        const PackedKind kind = KindOf(words);
        state.packed[k] = PackPetalImage(words, layer.rowBytes / 4, layer.height, kind, place);
        place += PackedBytes(layer.rowBytes / 4, layer.height, kind);
    }
}

void ForgetPackedPictures(PetalState& state) {
    for (PackedPicture& picture : state.packed) picture = PackedPicture{};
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
            const int32_t sum = d[i] + c[i];
            d[i] = static_cast<unsigned char>(sum > 255 ? 255 : sum);
        }
    }
}

}  // namespace fallpetal
