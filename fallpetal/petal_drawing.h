// Painting the three layers: through the host's sprites or into the FrameBuffer itself.
#pragma once

#include "petal_state.h"

namespace fallpetal {

// Paints layer 2, then 1, then 0 over the screen picture.
void Draw(PetalState& state, unsigned char* frameBuffer, const DrawRect* rect);

// Derives the band of the screen that the pixel path may write from the host's rectangle.
void ComputeClipBand(PetalState& state, const DrawRect& rect);

// One RenderSprite call per petal of the layer, from the head slot backwards.
void HostSpritePath(PetalState& state, const PetalLayer& layer, const PetalCode* ring);

// Writes the layer's PetalImage into the FrameBuffer, visiting only the slots whose petals
// reach the band, and clipping every petal to the band and the screen.
void PixelPath(PetalState& state, const PetalLayer& layer, const PetalCode* ring);

// Screen rows top..bottom-1, counted from the top.
struct RowSpan {
    int64_t top;
    int64_t bottom;
};

// The band's rows within the screen: the rows the pixel path may write.
RowSpan BandRows(const PetalState& state);

// Paints one layer's petals clipped to the band's columns and to rows top..bottom-1, which
// lie within the band's rows; the pixel path over a strip of the screen.
void PaintLayerRows(PetalState& state, const PetalLayer& layer, const PetalCode* ring,
                    const PlaceTable& table, int64_t top, int64_t bottom);

// The pixel path's columns, clipLeft..clipRight-1, from the band and the screen.
void SetClipColumns(PetalState& state);

// The bytes of screen rows that one strip of the pixel path covers: small enough that a strip
// and the three pictures stay in a core's second-level cache (which holds 512 KiB to 1 MiB on
// the processors this was measured on) while three layers are painted over it, and tall
// enough that few petals are cut by a strip's edge and drawn in two pieces.
inline constexpr int32_t kStripBytes = 256 * 1024;

// Bands of more bytes than this may be read ahead strip by strip. A smaller frame is still in
// the cache from the host's own painting, where the read-ahead would only cost time.
inline constexpr int64_t kReadAheadBytes = 8 * 1024 * 1024;

// The bytes the field's petals write when each is drawn whole: a bound of what a Draw paints,
// by which ReadAheadChoice tells fields apart. Saturates at kFieldBytesLimit.
inline constexpr int64_t kFieldBytesLimit = INT64_MAX / 8;
int64_t FieldBytes(const PetalState& state);

// Rows per strip for the state's screen: at least 1.
int64_t StripRows(const PetalState& state);

// The pixel path over the band, in strips of the given number of rows (at least 1), layer 2,
// 1, then 0 in each: the same pixels as PixelPath over each layer in turn. A band of more than
// kReadAheadBytes is read ahead in the way the state's ReadAheadChoice finds cheapest, by the
// time this takes; the pixels are the same every way.
void PaintInStrips(PetalState& state, int64_t stripRows);

// PaintInStrips with the way of reading ahead given: each strip's successor (all of it, or the
// lines under its petals) is asked for while the strip is painted, or nothing is.
void PaintStrips(PetalState& state, int64_t stripRows, ReadAheadWay way);

struct PetalPlace {
    int32_t angle;   // the effective angle, 0..359
    int32_t column;  // the screen column of the petal's left edge
};

// The plain placement of a petal: the reference that PlaceFromTable's table follows.
PetalPlace PlacePetal(const PetalState& state, PetalCode code, const PetalLayer& layer);

// Fills the table from the state's phase, the layer's drift and its swing table.
void BuildPlaceTable(const PetalState& state, const PetalLayer& layer, PlaceTable& table);

struct PetalColumn {
    int32_t column;  // the screen column of the petal's left edge, as PlacePetal's
    int32_t frame;   // the swing table's frame at the petal's effective angle
};

// PlacePetal and the frame through the table built for the layer: one look-up and at most
// one wrap. A code outside the table's range (angle above 359, x beyond the wrap) is placed
// the plain way.
PetalColumn PlaceFromTable(const PetalState& state, const PlaceTable& table, PetalCode code,
                           const PetalLayer& layer);

// Draws visibleRows rows of the petal, its stored row firstRow on screen row currentRow.
void DrawPetal(PetalState& state, PetalCode code, const PetalLayer& layer, int32_t firstRow);

// Visible pixels (bit 31 set) replace the screen pixel.
void KeyBlit(const uint32_t* source, ptrdiff_t sourceStride, unsigned char* dest,
             ptrdiff_t destStride, int32_t cols, int32_t rows);

// Non-zero pixels add their colour to the screen pixel, each channel saturating at 255.
void AddBlit(const uint32_t* source, ptrdiff_t sourceStride, unsigned char* dest,
             ptrdiff_t destStride, int32_t cols, int32_t rows);

}  // namespace fallpetal
