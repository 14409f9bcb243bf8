// The whole state of the falling-petal plug-in: one record, zero at load.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host_services.h"
#include "mt19937.h"
#include "read_ahead_choice.h"

namespace fallpetal {

inline constexpr int32_t kLayerCount = 3;
inline constexpr int32_t kAngles = 360;

// A slot of a SlotRing: a PetalCode (angle * 65536 + x) or EmptySlot.
using PetalCode = uint32_t;
inline constexpr PetalCode kEmptySlot = 0xFFFFFFFFu;

struct SwingEntry {
    int32_t offset;  // sway in pixels, added to the petal's x
    int32_t frame;   // sprite cell, or the column of the cell's left edge in a PetalImage
};

// Indexed by the effective angle 0..359.
struct SwingTable {
    SwingEntry entries[kAngles];
};

// The unit sway curve, one value per angle.
struct SwayCurve {
    float values[kAngles];
};

struct PetalLayer {
    int32_t countdown;  // ticks left until the next spawn
    int32_t head;       // index of the head slot, 0..ringLength-1
    int32_t driftX;     // horizontal drift, 0..wrapWidth-1, subtracted from every x
    int32_t width;      // width of one cell of the picture
    int32_t height;     // height of the picture
    // A pointer to the layer's PetalImage words, or the complement of a host sprite number;
    // 0 while the layer has no picture.
    intptr_t image;
    int32_t rowBytes;  // bytes per row of the PetalImage
    SwingTable* swingTable;
    int32_t speed;     // rows per tick
    int32_t interval;  // ticks between spawns
    int32_t wind;      // pixels per tick, positive to the right
};

// The part of the screen that the pixel path may write, rows counted from the top.
struct ClipBand {
    int32_t left;
    int32_t top;
    int32_t right;  // one past the last column
    int32_t rows;   // may be 0 or negative
};

// A piece of a petal as the pixel path draws it over one strip: rows rows of bytes bytes, the
// first at first, each further one a rowStride later in memory.
struct PetalPiece {
    const unsigned char* first;
    int32_t bytes;
    int32_t rows;
};

// The pieces of one strip that the read-ahead under the petals asks for; a strip with more
// has the rest drawn without it.
inline constexpr int32_t kMaxReadAheadPieces = 2048;

// The pixel path's read-ahead of the next strip of the screen, a few cache lines per slot
// walked, so that the memory fetches those lines while the blits paint the strip before it:
// first the lines next..end-1, then the rows of the pieces under the next strip's petals.
struct ReadAhead {
    const unsigned char* next;  // the next line to ask for
    const unsigned char* end;   // one past the last
    int32_t linesPerSlot;
    int32_t piece;       // the next piece to ask for, of pieceCount
    int32_t pieceCount;  // 0 where the read-ahead is not under the petals
    int32_t row;         // the row of that piece
    int32_t step;        // the 64-byte step within the row
};

// What placing a petal needs of its angle, worked out once per Draw for each of the 360 angles
// a PetalCode holds: the petal's x plus shift, less wrapWidth where that reaches it, is its
// place in the wrap; frame is the swing table's frame at its effective angle.
struct PlaceEntry {
    int32_t shift;  // the sway at the effective angle less the drift, 0..wrapWidth-1
    int32_t frame;
};

// Indexed by the angle the PetalCode holds (not the effective one). Unused while ready is 0.
struct PlaceTable {
    PlaceEntry entries[kAngles];
    int32_t ready;
};

struct PetalState;
using DrawPathRoutine = void (*)(PetalState& state, const PetalLayer& layer, const PetalCode* ring);
// Copies cols x rows pixels from a PetalImage to the screen; source rows go up the picture
// by sourceStride words, destination rows go up the screen by destStride bytes.
using BlitRoutine = void (*)(const uint32_t* source, ptrdiff_t sourceStride, unsigned char* dest,
                             ptrdiff_t destStride, int32_t cols, int32_t rows);

// The same blits over a PackedPicture: bytes of colour and of visibility laid out as the
// screen's pixels, so that a row is bytes = 3 x cols bytes of plain byte arithmetic. The add
// blits do not read visible, which may be null.
using PackedBlitRoutine = void (*)(const unsigned char* colour, const unsigned char* visible,
                                   ptrdiff_t sourcePitch, unsigned char* dest, ptrdiff_t destStride,
                                   int32_t bytes, int32_t rows);

// KeyBlit over a keyed PackedPicture's colour plane and its visibility as bits: bit b of a
// mask row (bit b % 8 of its byte b / 8) set where byte b of the colour row is visible. The
// rows' bits start at bit firstBit of the mask's rows, which are maskPitch bytes apart. A null
// mask: the picture's visible bytes are those of its colour plane that are not 0.
using MaskedKeyRoutine = void (*)(const unsigned char* colour, ptrdiff_t sourcePitch,
                                  const unsigned char* mask, ptrdiff_t maskPitch, int32_t firstBit,
                                  unsigned char* dest, ptrdiff_t destStride, int32_t bytes,
                                  int32_t rows);

// One variant of the two blits: the plain reference, which reads the PetalImage words with
// KeyBlit and AddBlit, or a vector version of both over the PackedPicture.
struct BlitKernels {
    const char* name;             // null until a variant is chosen
    PackedBlitRoutine packedKey;  // as KeyBlit; null for the plain
    PackedBlitRoutine packedAdd;  // as AddBlit; null for the plain
    // As KeyBlit over the mask bits, where the variant has one: taken before packedKey.
    MaskedKeyRoutine maskedKey = nullptr;
};

// A layer's PetalImage as the vector blits read it, made at load in the image store: row
// for row, each word's colour (bits 0..23) as 3 bytes and, for a keyed picture, its
// visibility (bit 31) as 3 bytes of 0xFF or 0, the colour then kept only where visible, and
// the same visibility as one bit a byte (see MaskedKeyRoutine). The byte planes' rows are
// pitch = 3 x full width bytes long, the mask's maskPitch bytes.
struct PackedPicture {
    const unsigned char* colour;   // null while the layer has none
    const unsigned char* visible;  // null for light, which the add blits take whole
    int32_t pitch;
    const unsigned char* mask;  // null for light
    int32_t maskPitch;
    // No visible byte of the colour plane is 0, so that the plane alone shows which are.
    bool colourShowsVisible;
};

struct PetalState {
    HostServices services;
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t wrapWidth;   // screenWidth + maxWidth: the period of a petal's x
    int32_t ringLength;  // screenHeight + maxHeight: slots per layer
    int32_t maxWidth;
    int32_t maxHeight;
    int32_t rowStride;  // bytes per FrameBuffer row
    PetalLayer layers[kLayerCount];
    int32_t spin;
    int32_t phase;  // 0..359
    int32_t amplitude;
    SwayCurve swayCurve;
    SwingTable swingTables[kLayerCount];
    PetalCode* ring;        // the three SlotRings, one after another; null while none is held
    int32_t segmentBytes;   // bytes of one layer's SlotRing
    unsigned char* target;  // the FrameBuffer of the Draw under way
    int32_t currentRow;     // the pixel path's screen row of the current petal's lowest drawn row
    ClipBand band;
    int32_t clipLeft;     // the pixel path's columns: the band's within the screen
    int32_t clipRight;    // one past the last
    int32_t visibleRows;  // rows of the current petal that the pixel path draws
    int32_t paused;
    int32_t halted;
    DrawPathRoutine drawPath;
    BlitRoutine blit;                   // KeyBlit or AddBlit for the layer being painted
    BlitKernels blits;                  // the variant this processor runs, chosen at Initialize
    PackedBlitRoutine packedBlit;       // the packed form of blit for that layer
    MaskedKeyRoutine maskedBlit;        // or its masked form, taken first; null for none
    const PackedPicture* packedLayer;   // its PackedPicture; null: blit over the PetalImage
    PackedPicture packed[kLayerCount];  // per layer; none while the layer has no PetalImage
    ReadAhead readAhead;                // during PaintInStrips
    ReadAheadChoice readAheadChoice;    // how PaintInStrips reads ahead, by measured cost
    // While collecting, DrawPetal notes each piece here instead of drawing it.
    int32_t collectingPieces;
    int32_t pieceCount;
    PetalPiece pieces[kMaxReadAheadPieces];
    PlaceTable placeTables[kLayerCount];  // per layer, for the Draw under way
    const PlaceTable* placeTable;         // the one of the layer being painted
    Mt19937 random;
    // The image store: the PetalImages one after another, then the PackedPictures. Kept apart
    // from the layers so that it is given back whichever layers point into it.
    uint32_t* imageStore;
    size_t imageStoreBytes;
};

}  // namespace fallpetal
