#include "petal_drawing.h"

#include <algorithm>

#include "host_services.h"
#include "petal_field.h"
#include "platform.h"

namespace fallpetal {

namespace {

constexpr int32_t kOpaque = 255;
constexpr ptrdiff_t kCacheLine = 64;

int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int32_t PreviousSlot(int32_t slot, int32_t ringLength) {
    return slot == 0 ? ringLength - 1 : slot - 1;
}

const uint32_t* ImageWords(const PetalLayer& layer) {
    return reinterpret_cast<const uint32_t*>(layer.image);
}

// The pixel path's walk down the ring, one slot per step.
struct SlotWalk {
    const PetalCode* ring;
    int32_t slot;
    int32_t firstRow;  // the first stored row of the petal that is drawn
};

// The 64-byte steps that ask for every line of a row of that many bytes: one at each 64
// bytes from its start, and one at its last byte.
int32_t StepsPerRow(int32_t bytes) {
    return (bytes + kCacheLine - 1) / kCacheLine + 1;
}

// Asks for the next line of the pieces under the petals, if any is left.
void ReadAheadUnderPetals(const PetalState& state, ReadAhead& ahead) {
    if (ahead.piece >= ahead.pieceCount) return;
    const PetalPiece& piece = state.pieces[ahead.piece];
    const unsigned char* row = piece.first + ahead.row * ptrdiff_t{state.rowStride};
    const int32_t last = StepsPerRow(piece.bytes) - 1;
    __builtin_prefetch(ahead.step < last ? row + ahead.step * kCacheLine : row + piece.bytes - 1, 0,
                       3);
    if (++ahead.step <= last) return;
    ahead.step = 0;
    if (++ahead.row < piece.rows) return;
    ahead.row = 0;
    ++ahead.piece;
}

// Asks for the read-ahead's next lines: hints, which the processor does not wait for, so that
// the blits run while the memory fetches them.
void ReadAheadStep(PetalState& state) {
    ReadAhead& ahead = state.readAhead;
    for (int32_t n = 0; n < ahead.linesPerSlot; ++n) {
        if (ahead.next < ahead.end) {
            __builtin_prefetch(ahead.next, 0, 3);
            ahead.next += kCacheLine;
        } else {
            ReadAheadUnderPetals(state, ahead);
        }
    }
}

// One phase of the pixel path: each step moves the row, the count of drawn rows and the first
// stored row by the given amounts, then draws the petal in the next slot.
void WalkPhase(PetalState& state, const PetalLayer& layer, SlotWalk& walk, int64_t steps,
               int32_t rowStep, int32_t visibleStep, int32_t firstRowStep) {
    for (int64_t i = 0; i < steps; ++i) {
        state.currentRow += rowStep;
        state.visibleRows += visibleStep;
        walk.firstRow += firstRowStep;
        const PetalCode code = walk.ring[walk.slot];
        walk.slot = PreviousSlot(walk.slot, state.ringLength);
        // The blits push the place table out of the first-level cache: the next petal's entry
        // is asked for now, to arrive while this petal is drawn (an empty slot's is harmless).
        const uint32_t nextAngle = std::min<uint32_t>(walk.ring[walk.slot] >> 16, kAngles - 1);
        __builtin_prefetch(&state.placeTable->entries[nextAngle], 0, 3);
        if (code != kEmptySlot) DrawPetal(state, code, layer, walk.firstRow);
        ReadAheadStep(state);
    }
}

uint8_t AddSaturating(uint8_t screen, uint32_t light) {
    const uint32_t sum = screen + (light & 0xFFu);
    return static_cast<uint8_t>(sum > 255u ? 255u : sum);
}

// The read-ahead of screen rows top..bottom-1 spread over slots slots walked.
ReadAhead ReadAheadOf(const PetalState& state, int64_t top, int64_t bottom, int64_t slots) {
    if (bottom <= top || slots < 1) return ReadAhead{};
    // Screen row bottom - 1 is the lowest in memory; the rows above it follow.
    const ptrdiff_t first = (ptrdiff_t{state.screenHeight} - bottom) * state.rowStride;
    const ptrdiff_t end = (ptrdiff_t{state.screenHeight} - top) * state.rowStride;
    const int64_t lines = (end - first + kCacheLine - 1) / kCacheLine;
    ReadAhead ahead{};
    ahead.next = state.target + first;
    ahead.end = state.target + end;
    ahead.linesPerSlot = static_cast<int32_t>((lines + slots - 1) / slots);
    return ahead;
}

// Layers 2, 1, then 0 over screen rows top..bottom-1.
void PaintStrip(PetalState& state, int64_t top, int64_t bottom) {
    for (int32_t k = kLayerCount - 1; k >= 0; --k) {
        const PetalLayer& layer = state.layers[k];
        if (layer.image == 0) continue;
        PaintLayerRows(state, layer, LayerRing(state, k), state.placeTables[k], top, bottom);
    }
}

// The read-ahead of the pieces the petals will be drawn in over screen rows top..bottom-1,
// spread over slots slots walked: the strip walked as if painted, each piece noted.
ReadAhead ReadAheadUnderPetalsOf(PetalState& state, int64_t top, int64_t bottom, int64_t slots) {
    if (bottom <= top || slots < 1) return ReadAhead{};
    state.readAhead = ReadAhead{};
    state.pieceCount = 0;
    state.collectingPieces = 1;
    PaintStrip(state, top, bottom);
    state.collectingPieces = 0;
    int64_t steps = 0;
    for (int32_t i = 0; i < state.pieceCount; ++i) {
        steps += int64_t{StepsPerRow(state.pieces[i].bytes)} * state.pieces[i].rows;
    }
    ReadAhead ahead{};
    ahead.pieceCount = state.pieceCount;
    ahead.linesPerSlot = static_cast<int32_t>((steps + slots - 1) / slots);
    return ahead;
}

// The slots PaintLayerRows walks over the given number of rows: one per row and one per
// row of each petal, in every layer that has a picture.
int64_t SlotsWalked(const PetalState& state, int64_t rows) {
    int64_t slots = 0;
    for (const PetalLayer& layer : state.layers) {
        if (layer.image != 0) slots += rows + std::max(layer.height, 0);
    }
    return slots;
}

// a x b for a, b >= 0, or limit where that is more.
int64_t ProductUpTo(int64_t a, int64_t b, int64_t limit) {
    if (a == 0 || b == 0) return 0;
    return a > limit / b ? limit : a * b;
}

// The index of the layer among the state's, or -1 where it is not one of them.
int32_t LayerIndexOf(const PetalState& state, const PetalLayer& layer) {
    for (int32_t k = 0; k < kLayerCount; ++k) {
        if (&state.layers[k] == &layer) return k;
    }
    return -1;
}

// The layer's PackedPicture, or null when it has none (or is not one of the state's layers).
const PackedPicture* PackedPictureOf(const PetalState& state, const PetalLayer& layer) {
    const int32_t k = LayerIndexOf(state, layer);
    return k >= 0 && state.packed[k].colour != nullptr ? &state.packed[k] : nullptr;
}

// PlaceFromTable, for DrawPetal to have in line.
inline PetalColumn PlaceThroughTable(const PetalState& state, const PlaceTable& table,
                                     PetalCode code, const PetalLayer& layer) {
    const uint32_t angle = code >> 16;
    const uint32_t x = code & 0xFFFFu;
    const auto wrap = static_cast<uint32_t>(state.wrapWidth);
    if (table.ready && angle < kAngles && x < wrap) [[likely]] {
        const PlaceEntry entry = table.entries[angle];
        // Both terms lie in 0..wrap-1: their sum needs at most one wrap.
        uint32_t s = x + static_cast<uint32_t>(entry.shift);
        s -= s >= wrap ? wrap : 0;
        return PetalColumn{static_cast<int32_t>(int64_t{s} - state.maxWidth), entry.frame};
    }
    const PetalPlace place = PlacePetal(state, code, layer);
    return PetalColumn{place.column, layer.swingTable->entries[place.angle].frame};
}

}  // namespace

void Draw(PetalState& state, unsigned char* frameBuffer, const DrawRect* rect) {
    if (state.ring == nullptr || state.layers[0].image == 0) return;
    if (rect == nullptr || state.drawPath == nullptr) return;
    ComputeClipBand(state, *rect);
    state.target = frameBuffer;
    // The pixel path paints all three layers strip by strip, so that each strip of the screen
    // is brought into the cache once instead of once per layer. Every pixel still sees layer
    // 2, then 1, then 0, and within a layer the petals from the top down.
    if (state.drawPath == PixelPath) {
        PaintInStrips(state, StripRows(state));
        return;
    }
    for (int32_t k = kLayerCount - 1; k >= 0; --k) {
        const PetalLayer& layer = state.layers[k];
        if (layer.image != 0) state.drawPath(state, layer, LayerRing(state, k));
    }
}

void ComputeClipBand(PetalState& state, const DrawRect& rect) {
    const int64_t width = state.screenWidth;
    const int64_t height = state.screenHeight;
    int64_t left = std::max<int64_t>(rect.left, 0);
    int64_t right = std::min<int64_t>(rect.right, width);
    left = std::min<int64_t>(left, width - state.maxWidth);
    right = std::max<int64_t>(right, state.maxWidth);
    int64_t top = std::max<int64_t>(rect.top, 0);
    int64_t bottom = std::min<int64_t>(rect.bottom, height);
    top = std::min<int64_t>(top, height - state.maxHeight);
    bottom = std::max<int64_t>(bottom, state.maxHeight);
    state.band = ClipBand{ClampToInt32(left), ClampToInt32(top), ClampToInt32(right),
                          ClampToInt32(bottom - top)};
}

void HostSpritePath(PetalState& state, const PetalLayer& layer, const PetalCode* ring) {
    const auto sprite = static_cast<int32_t>(~layer.image);
    int32_t slot = layer.head;
    for (int32_t d = 0; d < state.ringLength; ++d, slot = PreviousSlot(slot, state.ringLength)) {
        if (ring[slot] == kEmptySlot) continue;
        const PetalPlace place = PlacePetal(state, ring[slot], layer);
        const int32_t cell = layer.swingTable->entries[place.angle].frame;
        // Wraps as 32-bit arithmetic would for any height the host reports.
        const auto y = static_cast<int32_t>(int64_t{d} - layer.height + 1);
        CallRenderSprite(state.services, sprite, cell, place.column, y, kOpaque);
    }
}

void PixelPath(PetalState& state, const PetalLayer& layer, const PetalCode* ring) {
    if (state.target == nullptr || state.blits.name == nullptr) return;
    // Each of the state's layers has its place table; a layer from elsewhere has none.
    const int32_t k = LayerIndexOf(state, layer);
    if (k < 0) return;
    SetClipColumns(state);
    PlaceTable& table = state.placeTables[k];
    BuildPlaceTable(state, layer, table);
    const RowSpan rows = BandRows(state);
    PaintLayerRows(state, layer, ring, table, rows.top, rows.bottom);
}

void SetClipColumns(PetalState& state) {
    state.clipLeft = std::max(state.band.left, 0);
    state.clipRight = std::min(state.band.right, state.screenWidth);
}

void BuildPlaceTable(const PetalState& state, const PetalLayer& layer, PlaceTable& table) {
    // Without a wrap no x lies in it, and every petal is placed the plain way.
    table.ready = state.wrapWidth >= 1 && layer.swingTable != nullptr;
    if (!table.ready) return;
    for (int32_t angle = 0; angle < kAngles; ++angle) {
        const auto effective = WrapInto(int64_t{angle} - state.phase, kAngles);
        const SwingEntry& swing = layer.swingTable->entries[effective];
        const int64_t shift = WrapInto(int64_t{swing.offset} - layer.driftX, state.wrapWidth);
        table.entries[angle] = PlaceEntry{static_cast<int32_t>(shift), swing.frame};
    }
}

PetalColumn PlaceFromTable(const PetalState& state, const PlaceTable& table, PetalCode code,
                           const PetalLayer& layer) {
    return PlaceThroughTable(state, table, code, layer);
}

void PaintLayerRows(PetalState& state, const PetalLayer& layer, const PetalCode* ring,
                    const PlaceTable& table, int64_t top, int64_t bottom) {
    if (bottom <= top) return;
    state.placeTable = &table;
    const bool keyed = ImageWords(layer)[0] != 0;
    state.blit = keyed ? KeyBlit : AddBlit;
    state.packedBlit = keyed ? state.blits.packedKey : state.blits.packedAdd;
    state.maskedBlit = keyed ? state.blits.maskedKey : nullptr;
    state.packedLayer = state.packedBlit != nullptr ? PackedPictureOf(state, layer) : nullptr;
    const int64_t rows = bottom - top;
    const int64_t height = std::max(layer.height, 0);
    const int64_t edge = std::min(height, rows);
    state.currentRow = static_cast<int32_t>(top - 1);
    state.visibleRows = 0;
    SlotWalk walk{ring, static_cast<int32_t>(WrapInto(layer.head - top, state.ringLength)), 0};
    // Entering the rows: the petal's rows above them are cut off.
    WalkPhase(state, layer, walk, edge, 1, 1, 0);
    if (rows >= height) {
        // Inside the rows: whole petals.
        WalkPhase(state, layer, walk, rows - height, 1, 0, 0);
    } else {
        // Rows fewer than the petal's: the petal covers them and is cut at both edges.
        WalkPhase(state, layer, walk, height - rows, 0, 0, 1);
    }
    // Leaving the rows: the petal's rows below them are cut off.
    WalkPhase(state, layer, walk, edge, 0, -1, 1);
}

void PaintInStrips(PetalState& state, int64_t stripRows) {
    if (state.target == nullptr || state.blits.name == nullptr || stripRows < 1) return;
    const RowSpan rows = BandRows(state);
    const int64_t bandBytes = (rows.bottom - rows.top) * state.rowStride;
    if (bandBytes <= kReadAheadBytes) {
        PaintStrips(state, stripRows, kStraight);
        return;
    }
    const ReadAheadWay way = ChooseReadAhead(state.readAheadChoice, FieldBytes(state), bandBytes);
    const int64_t start = platform::MonotonicNanoseconds();
    PaintStrips(state, stripRows, way);
    RecordDrawCost(state.readAheadChoice, platform::MonotonicNanoseconds() - start);
}

void PaintStrips(PetalState& state, int64_t stripRows, ReadAheadWay way) {
    if (state.target == nullptr || state.blits.name == nullptr || stripRows < 1) return;
    SetClipColumns(state);
    for (int32_t k = 0; k < kLayerCount; ++k) {
        if (state.layers[k].image != 0)
            BuildPlaceTable(state, state.layers[k], state.placeTables[k]);
    }
    const RowSpan rows = BandRows(state);
    for (int64_t top = rows.top; top < rows.bottom; top += stripRows) {
        const int64_t bottom = std::min(top + stripRows, rows.bottom);
        const int64_t next = std::min(bottom + stripRows, rows.bottom);
        const int64_t slots = SlotsWalked(state, bottom - top);
        // The next strip is read ahead while this one is painted.
        if (way == kWholeBand) {
            state.readAhead = ReadAheadOf(state, bottom, next, slots);
        } else if (way == kUnderPetals) {
            state.readAhead = ReadAheadUnderPetalsOf(state, bottom, next, slots);
        } else {
            state.readAhead = ReadAhead{};
        }
        PaintStrip(state, top, bottom);
    }
    state.readAhead = ReadAhead{};
}

int64_t FieldBytes(const PetalState& state) {
    int64_t bytes = 0;
    for (int32_t k = 0; k < kLayerCount; ++k) {
        const PetalLayer& layer = state.layers[k];
        if (layer.image == 0) continue;
        const PetalCode* ring = LayerRing(state, k);
        int64_t petals = 0;
        for (int32_t slot = 0; slot < state.ringLength; ++slot) petals += ring[slot] != kEmptySlot;
        const int64_t cell = ProductUpTo(3 * int64_t{std::max(layer.width, 0)},
                                         std::max(layer.height, 0), kFieldBytesLimit);
        // Both terms are at most the limit: their sum cannot overflow.
        bytes = std::min(bytes + ProductUpTo(petals, cell, kFieldBytesLimit), kFieldBytesLimit);
    }
    return bytes;
}

RowSpan BandRows(const PetalState& state) {
    const int64_t top = std::max<int64_t>(state.band.top, 0);
    const int64_t bottom =
        std::min<int64_t>(int64_t{state.band.top} + state.band.rows, state.screenHeight);
    return RowSpan{top, std::max(top, bottom)};
}

int64_t StripRows(const PetalState& state) {
    return std::max<int64_t>(kStripBytes / std::max(state.rowStride, 1), 1);
}

PetalPlace PlacePetal(const PetalState& state, PetalCode code, const PetalLayer& layer) {
    const int64_t angle = code >> 16;
    const int64_t x = code & 0xFFFFu;
    const auto effective = static_cast<int32_t>(WrapInto(angle - state.phase, kAngles));
    const int64_t offset = layer.swingTable->entries[effective].offset;
    const int64_t s = WrapInto(x - layer.driftX + offset, state.wrapWidth);
    return PetalPlace{effective, static_cast<int32_t>(s - state.maxWidth)};
}

void DrawPetal(PetalState& state, PetalCode code, const PetalLayer& layer, int32_t firstRow) {
    if (state.visibleRows <= 0) return;
    const PetalColumn place = PlaceThroughTable(state, *state.placeTable, code, layer);
    // Columns are clipped to the band and to the screen.
    const int64_t start = std::max(place.column, state.clipLeft);
    const int64_t end = std::min<int64_t>(int64_t{place.column} + layer.width, state.clipRight);
    if (end <= start) return;
    const int64_t column = place.frame + (start - place.column);
    const ptrdiff_t memoryRow = ptrdiff_t{state.screenHeight} - 1 - state.currentRow;
    unsigned char* dest = state.target + memoryRow * state.rowStride + 3 * start;
    const auto cols = static_cast<int32_t>(end - start);
    if (state.collectingPieces) [[unlikely]] {
        if (state.pieceCount < kMaxReadAheadPieces) {
            state.pieces[state.pieceCount++] = PetalPiece{dest, 3 * cols, state.visibleRows};
        }
        return;
    }
    if (const PackedPicture* packed = state.packedLayer) {
        const ptrdiff_t at = firstRow * ptrdiff_t{packed->pitch} + 3 * column;
        if (state.maskedBlit != nullptr && packed->mask != nullptr) {
            const unsigned char* mask =
                packed->colourShowsVisible ? nullptr
                                           : packed->mask + firstRow * ptrdiff_t{packed->maskPitch};
            state.maskedBlit(packed->colour + at, packed->pitch, mask, packed->maskPitch,
                             static_cast<int32_t>(3 * column), dest, state.rowStride, 3 * cols,
                             state.visibleRows);
            return;
        }
        // Light has no visibility plane, and the add blits never read one.
        const unsigned char* visible = packed->visible ? packed->visible + at : nullptr;
        state.packedBlit(packed->colour + at, visible, packed->pitch, dest, state.rowStride,
                         3 * cols, state.visibleRows);
        return;
    }
    const ptrdiff_t sourceStride = layer.rowBytes / 4;
    const uint32_t* source = ImageWords(layer) + firstRow * sourceStride + column;
    state.blit(source, sourceStride, dest, state.rowStride, cols, state.visibleRows);
}

void KeyBlit(const uint32_t* source, ptrdiff_t sourceStride, unsigned char* dest,
             ptrdiff_t destStride, int32_t cols, int32_t rows) {
    for (int32_t j = 0; j < rows; ++j) {
        const uint32_t* words = source + j * sourceStride;
        unsigned char* pixel = dest + j * destStride;
        for (int32_t i = 0; i < cols; ++i, pixel += 3) {
            const uint32_t word = words[i];
            if ((word & 0x80000000u) == 0) continue;
            pixel[0] = static_cast<unsigned char>(word);
            pixel[1] = static_cast<unsigned char>(word >> 8);
            pixel[2] = static_cast<unsigned char>(word >> 16);
        }
    }
}

void AddBlit(const uint32_t* source, ptrdiff_t sourceStride, unsigned char* dest,
             ptrdiff_t destStride, int32_t cols, int32_t rows) {
    for (int32_t j = 0; j < rows; ++j) {
        const uint32_t* words = source + j * sourceStride;
        unsigned char* pixel = dest + j * destStride;
        for (int32_t i = 0; i < cols; ++i, pixel += 3) {
            const uint32_t word = words[i];
            if (word == 0) continue;
            pixel[0] = AddSaturating(pixel[0], word);
            pixel[1] = AddSaturating(pixel[1], word >> 8);
            pixel[2] = AddSaturating(pixel[2], word >> 16);
        }
    }
}

}  // namespace fallpetal
