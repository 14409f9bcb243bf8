// PackedPictures: the PetalImages in the layout the vector blits read, made at load in the
// image store behind the PetalImages.
#pragma once

#include "petal_state.h"

namespace fallpetal {

// What the blits do with a picture, settled by its first word as for the words themselves.
enum class PackedKind {
    keyed,  // KeyBlit: the colour plane holds colour only where visible, 0 elsewhere
    light,  // AddBlit: the colour plane holds every word's colour; no visibility plane
};

inline PackedKind KindOf(const uint32_t* words) {
    return words[0] != 0 ? PackedKind::keyed : PackedKind::light;
}

// Bytes of one layer's PackedPicture for a PetalImage of width x height words; in 64 bits, so
// that a 32-bit build sees the size of a picture too large to store rather than a wrapped one.
uint64_t PackedBytes(int32_t width, int32_t height, PackedKind kind);

// Bytes of a mask row for a picture width words wide: its bits, and 16 bytes more, so that
// the 16 bytes read from the byte of any bit of the row lie within it.
int32_t MaskPitch(int32_t width);

// Writes the planes of width x height words into place: the colour plane first, then for a
// keyed picture the visibility plane and the mask; answers the PackedPicture, which tells
// whether its colour plane alone shows the visible bytes.
PackedPicture PackPetalImage(const uint32_t* words, int32_t width, int32_t height, PackedKind kind,
                             unsigned char* place);

// Makes every picture layer's PackedPicture from its PetalImage, one after another from
// place, which holds the sum of their PackedBytes: the image store's part behind the
// PetalImages.
void StorePackedPictures(PetalState& state, unsigned char* place);

// Forgets every PackedPicture; their bytes go with the image store.
void ForgetPackedPictures(PetalState& state);

// The plain packed blits over bytes bytes of each row: the last bytes of the vector ones.
void PackedKeyBytes(const unsigned char* colour, const unsigned char* visible,
                    ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride, int32_t bytes,
                    int32_t rows);
void PackedAddBytes(const unsigned char* colour, const unsigned char* visible,
                    ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride, int32_t bytes,
                    int32_t rows);

}  // namespace fallpetal
