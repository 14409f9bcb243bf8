#include "petal_images.h"

#include "packed_pictures.h"
#include "petal_drawing.h"
#include "petal_field.h"
#include "platform.h"
#include "read_int.h"
#include "swing_tables.h"

namespace fallpetal {

namespace {

constexpr uint32_t kVisible = 0xFF000000u;

void RaiseMaxima(PetalState& state, const PetalLayer& layer) {
    if (layer.width > state.maxWidth) state.maxWidth = layer.width;
    if (layer.height > state.maxHeight) state.maxHeight = layer.height;
}

int32_t AtLeastOneCell(int32_t cells) {
    return cells < 1 ? 1 : cells;
}

// A picture the conversion can take: pixels present, and its PetalImage within the limit.
bool HasPixels(const DibInfo& picture) {
    if (picture.pixels == nullptr || picture.width < 1 || picture.height < 1) return false;
    return int64_t{4} * picture.width * picture.height <= kMaxImageBytes;
}

uint32_t PixelColour(const unsigned char* pixel) {
    return uint32_t{pixel[0]} | uint32_t{pixel[1]} << 8 | uint32_t{pixel[2]} << 16;
}

// One layer's file name and cell count, split out of the argument text.
struct FilePair {
    const char* name;  // null when the text ended before this layer's pair
    int32_t cells;
};

// Ends the name at the next comma (or the text's end) and reads the count behind it.
// Answers where the next pair begins, or null once the text has ended.
char* SplitPair(char* text, FilePair& pair) {
    pair = FilePair{text, 0};
    char* end = text;
    while (*end != ',' && *end != '\0') ++end;
    if (*end == '\0') return nullptr;  // a name without a count ends the text
    *end = '\0';
    ReadCursor cursor = CursorAt(end + 1);
    pair.cells = ReadInt(cursor);
    return cursor.exhausted ? nullptr : const_cast<char*>(cursor.next);
}

void TakeFilePicture(PetalState& state, int32_t k, const DibInfo& picture, int32_t cells) {
    PetalLayer& layer = state.layers[k];
    layer.image = 0;
    if (!HasPixels(picture)) {
        layer.width = 0;
        layer.height = 0;
        layer.rowBytes = 0;
        return;
    }
    layer.rowBytes = 4 * picture.width;
    layer.width =
        static_cast<int32_t>(static_cast<uint32_t>(picture.width) / static_cast<uint32_t>(cells));
    layer.height = picture.height;
    RaiseMaxima(state, layer);
    MapFrames(*layer.swingTable, layer.width, cells);
}

// Bytes of the picture's PetalImage and PackedPicture together; 0 without pixels. The
// PackedPicture's kind is KindOf its first word, which is the key colour without bit 31.
uint64_t StoredBytes(const DibInfo& picture) {
    if (!HasPixels(picture)) return 0;
    const PackedKind kind =
        PixelColour(picture.pixels) != 0 ? PackedKind::keyed : PackedKind::light;
    const uint64_t words =
        uint64_t{4} * static_cast<uint32_t>(picture.width) * static_cast<uint32_t>(picture.height);
    return words + PackedBytes(picture.width, picture.height, kind);
}

// Obtains one store for the pictures that have pixels and converts them into it: the
// PetalImages one after another, then their PackedPictures.
void StorePictures(PetalState& state, const DibInfo (&pictures)[kLayerCount]) {
    // Summed in 64 bits, so that a 32-bit build cannot wrap the size of three large pictures.
    uint64_t total = 0;
    for (const DibInfo& picture : pictures) total += StoredBytes(picture);
    if (total == 0 || total > kMaxStoreBytes) return;
    auto* store = static_cast<uint32_t*>(platform::AllocatePages(static_cast<size_t>(total)));
    if (store == nullptr) return;
    state.imageStore = store;
    state.imageStoreBytes = static_cast<size_t>(total);
    uint32_t* place = store;
    for (int32_t k = 0; k < kLayerCount; ++k) {
        if (!HasPixels(pictures[k])) continue;
        state.layers[k].image = reinterpret_cast<intptr_t>(place);
        place = ConvertPetalImage(pictures[k], place);
    }
    StorePackedPictures(state, reinterpret_cast<unsigned char*>(place));
}

}  // namespace

int32_t LoadSpritePetals(PetalState& state, const char* arguments) {
    ReleasePetals(state);
    ReadCursor cursor = CursorAt(arguments);
    for (PetalLayer& layer : state.layers) {
        if (cursor.exhausted) break;  // no pair for this layer: it keeps no picture
        const int32_t sprite = ReadInt(cursor);
        if (cursor.terminator != ',' && cursor.terminator != '\0') return 0;
        ReadInt(cursor);  // the count in the text plays no part; the host knows the cells
        layer.image = ~intptr_t{sprite};
        int32_t cells = 0;
        CallGetSpriteData(state.services, sprite, layer.width, layer.height, cells);
        MapFrames(*layer.swingTable, 1, AtLeastOneCell(cells));
        RaiseMaxima(state, layer);
    }
    state.drawPath = HostSpritePath;
    return 1;
}

void LoadFilePetals(PetalState& state, char* arguments) {
    FilePair pairs[kLayerCount] = {};
    char* next = arguments;
    for (FilePair& pair : pairs) {
        if (next == nullptr) break;
        next = SplitPair(next, pair);
    }
    // All three are loaded before any is converted: the store's size must be known first.
    DibInfo pictures[kLayerCount] = {};
    for (int32_t k = 0; k < kLayerCount; ++k) {
        if (pairs[k].name != nullptr) CallAllocDib(state.services, pictures[k], pairs[k].name);
        TakeFilePicture(state, k, pictures[k], AtLeastOneCell(pairs[k].cells));
    }
    StorePictures(state, pictures);
    for (int32_t k = 0; k < kLayerCount; ++k) {
        if (pairs[k].name != nullptr) CallFreeDib(state.services, pictures[k]);
    }
}

uint32_t* ConvertPetalImage(const DibInfo& picture, uint32_t* place) {
    if (place == nullptr) return place;
    const uint32_t key = PixelColour(picture.pixels);
    // Source rows are padded to 4 bytes; the last row's padding is never read.
    const size_t rowBytes = (3 * static_cast<size_t>(picture.width) + 3) / 4 * 4;
    for (int32_t y = 0; y < picture.height; ++y) {
        const unsigned char* row = picture.pixels + static_cast<size_t>(y) * rowBytes;
        for (int32_t x = 0; x < picture.width; ++x) {
            const uint32_t colour = PixelColour(row + 3 * x);
            *place++ = colour == key ? colour : colour | kVisible;
        }
    }
    return place;
}

int32_t ReleasePetals(PetalState& state) {
    state.maxWidth = 0;
    state.maxHeight = 0;
    ForgetPackedPictures(state);
    if (state.imageStore != nullptr) {
        platform::ReleasePages(state.imageStore, state.imageStoreBytes);
        state.imageStore = nullptr;
        state.imageStoreBytes = 0;
    }
    state.drawPath = PixelPath;
    for (PetalLayer& layer : state.layers) layer.image = 0;
    return ReleaseRing(state);
}

}  // namespace fallpetal
