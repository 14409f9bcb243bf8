// The petal pictures: host sprites or image files converted into PetalImages, and their release.
#pragma once

#include "petal_state.h"

namespace fallpetal {

// The largest picture the image-file form takes: its rows and its size in bytes as PetalImage
// words must fit 32 bits.
inline constexpr int64_t kMaxImageBytes = INT32_MAX;

// The largest image store, as for the ring storage: its size in bytes fits 31 bits, so that it
// cannot wrap where sizes have 32 bits (the Windows build).
inline constexpr uint64_t kMaxStoreBytes = INT32_MAX;

// Loads the three layers' pictures as host sprites. Answers 0, after releasing everything,
// when a source is not a plain number; 1 otherwise. arguments may be null (no pairs).
int32_t LoadSpritePetals(PetalState& state, const char* arguments);

// Loads the three layers' pictures from image files into one image store, which holds their
// PetalImages and PackedPictures. Ends each file name in place by writing a NUL over the comma
// behind it.
void LoadFilePetals(PetalState& state, char* arguments);

// Converts one loaded picture into PetalImage words at place; answers the place after them.
// A null place converts nothing and is answered as it is.
uint32_t* ConvertPetalImage(const DibInfo& picture, uint32_t* place);

// Drops every picture, gives back the image store and the ring; answers ReleaseRing's result.
int32_t ReleasePetals(PetalState& state);

}  // namespace fallpetal
