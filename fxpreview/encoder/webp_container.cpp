/*
 * Builds an animated WebP by appending to a sink and going back only at the end. The constructor
 * writes a header with two provisional fields, AddFrame rewraps a still's image chunks, and Close
 * patches the fields from the byte count and alpha flag gathered on the way. One failure makes
 * every later call fail too.
 */
#include "webp_container.h"

#include <cstring>

namespace fxhost {

namespace {

constexpr uint8_t kAnimationFlag = 0x02;
constexpr uint8_t kAlphaFlag = 0x10;
constexpr uint64_t kFlagsOffset = 20;  // after "RIFF", the size, "WEBP", "VP8X" and its size
constexpr size_t kStillHeader = 12;    // "RIFF", the size, "WEBP"
constexpr uint8_t kNoBlend = 0x02;

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

uint32_t GetLe32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool TagIs(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

// A lossless bitstream says in its header whether it uses alpha.
bool LosslessHasAlpha(const uint8_t* payload, uint32_t size) {
    // After a signature byte come 14 bits each for width and height, so alpha is bit 28 from
    // there: 0x10 in byte 4. A payload too short to hold that byte counts as opaque.
    return size >= 5 && (payload[4] & 0x10) != 0;
}

}  // namespace

WebpContainer::WebpContainer(AnimationSink& sink, int32_t width, int32_t height) : sink_(sink) {
    std::vector<uint8_t> head;
    PutTag(head, "RIFF");
    PutLe(head, 0, 4);  // set on closing
    PutTag(head, "WEBP");
    PutTag(head, "VP8X");
    PutLe(head, 10, 4);
    PutLe(head, kAnimationFlag, 4);  // the alpha flag is added on closing
    PutLe(head, static_cast<uint32_t>(width - 1), 3);
    PutLe(head, static_cast<uint32_t>(height - 1), 3);
    PutTag(head, "ANIM");
    PutLe(head, 6, 4);
    PutLe(head, 0xFF000000u, 4);  // background: opaque black
    PutLe(head, 0, 2);            // loop for ever
    ok_ = sink_.Append(head.data(), head.size());
    size_ = head.size();
}

bool WebpContainer::AddFrame(const std::vector<uint8_t>& still, const PixelRect& area,
                             int durationMs, bool blend) {
    if (!ok_) return false;
    if (still.size() < kStillHeader || !TagIs(still.data(), "RIFF") ||
        !TagIs(still.data() + 8, "WEBP")) {
        return ok_ = false;
    }
    // The still's image chunks (ALPH, VP8, VP8L) go into the frame; its VP8X does not.
    std::vector<uint8_t> image;
    for (size_t at = kStillHeader; at + 8 <= still.size();) {
        const uint32_t size = GetLe32(still.data() + at + 4);
        // Chunks are padded to an even length that their size field leaves out: a size of 5 takes
        // 8 + 5 + 1 = 14 bytes. Without the padding the next tag would be read one byte early.
        const size_t whole = 8 + size_t{size} + (size & 1);
        if (whole > still.size() - at) return ok_ = false;
        const uint8_t* chunk = still.data() + at;
        if (TagIs(chunk, "ALPH")) alpha_ = true;
        if (TagIs(chunk, "VP8L") && LosslessHasAlpha(chunk + 8, size)) alpha_ = true;
        if (!TagIs(chunk, "VP8X")) image.insert(image.end(), chunk, chunk + whole);
        at += whole;
    }
    std::vector<uint8_t> frame;
    PutTag(frame, "ANMF");
    PutLe(frame, static_cast<uint32_t>(16 + image.size()), 4);
    // Offsets are stored halved and dimensions less one: an area at x 6, 16 wide, gives 3 and 15.
    // An odd offset would shift the frame by a pixel.
    PutLe(frame, static_cast<uint32_t>(area.x / 2), 3);
    PutLe(frame, static_cast<uint32_t>(area.y / 2), 3);
    PutLe(frame, static_cast<uint32_t>(area.width - 1), 3);
    PutLe(frame, static_cast<uint32_t>(area.height - 1), 3);
    PutLe(frame, static_cast<uint32_t>(durationMs), 3);
    frame.push_back(blend ? 0 : kNoBlend);
    frame.insert(frame.end(), image.begin(), image.end());
    ok_ = sink_.Append(frame.data(), frame.size());
    size_ += frame.size();
    return ok_;
}

bool WebpContainer::Close() {
    std::vector<uint8_t> riffSize;
    // The RIFF size leaves out the first 8 bytes: the 44-byte header alone would give 36.
    PutLe(riffSize, static_cast<uint32_t>(size_ - 8), 4);
    const uint8_t flags = kAnimationFlag | (alpha_ ? kAlphaFlag : 0);
    ok_ = ok_ && size_ <= kMaxWebpFileBytes && sink_.Overwrite(4, riffSize.data(), 4) &&
          sink_.Overwrite(kFlagsOffset, &flags, 1);
    // Called before ok_ is tested, so that the sink is closed after a failure too.
    return sink_.Close() && ok_;
}

}  // namespace fxhost
