/*
 * Carries out single entry-point calls for the drivers and makes the pictures they paint. A call
 * is counted and, when tracing, printed before the plug-in is entered, so a crash inside it still
 * leaves its line in the trace. Texts, rectangles and frames go in as guarded copies, and what
 * comes back is copied out into strings and vectors the caller may keep. Draw also starts the
 * host's record of render calls afresh and reads it back afterwards.
 */
#include "call_runner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "guarded_buffer.h"
#include "guarded_host.h"

namespace fuzzing {
namespace {

using guarded::GuardedBuffer;
using guarded::Touching;

// The text and its NUL, the NUL right before the guard page.
GuardedBuffer GuardedText(const std::string& text) {
    GuardedBuffer buffer(text.size() + 1, Touching::End);
    std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
    return buffer;
}

std::string Printable(const std::string& text) {
    std::string shown;
    for (const char c : text.substr(0, 200)) {
        shown += (c >= ' ' && c < 127) ? std::string(1, c) : "\\x" + std::to_string(c & 0xFF);
    }
    return text.size() > 200 ? shown + "...(" + std::to_string(text.size()) + " bytes)" : shown;
}

void FillStriped(std::vector<unsigned char>& picture, uint32_t seed) {
    for (size_t i = 0; i < picture.size(); ++i) {
        // Dividing by 3 gives the three bytes of a pixel one value. With seed 517, whose remainder
        // by 7 is 6, pixels 1, 8, 15 and so on are 0xFF and the others hold 517 >> 8, which is 2.
        picture[i] = static_cast<unsigned char>((i / 3 + seed) % 7 == 0 ? 0xFF : seed >> 8);
    }
}

// Four bytes of the generator a store: the same bytes as one a step, a quarter of the checked
// stores.
void FillRandom(std::vector<unsigned char>& picture, uint32_t seed) {
    // The shifts and xors would keep a zero state at zero for good, so the lowest bit is forced
    // on; seeds 6 and 7 therefore give the same picture.
    uint32_t state = seed | 1u;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<unsigned char>(state >> 24);
    };
    size_t i = 0;
    for (; i + 4 <= picture.size(); i += 4) {
        unsigned char four[4];
        for (unsigned char& byte : four) byte = next();
        std::memcpy(picture.data() + i, four, sizeof four);
    }
    for (; i < picture.size(); ++i) picture[i] = next();
}

}  // namespace

CallRunner::CallRunner(const PluginEntries& entries)
    : entries_(entries),
      result_(sizeof(int32_t), Touching::End),
      answer_(kAnswerBytes, Touching::End),
      rect_(sizeof(DrawRect), Touching::End) {}

bool Tracing() {
    static const bool tracing = std::getenv("FUZZ_TRACE") != nullptr;
    return tracing;
}

int32_t CallRunner::Initialize(const std::optional<std::string>& argument) {
    ++calls_;
    if (Tracing()) {
        const std::string shown = argument ? Printable(*argument) : std::string("(null)");
        std::fprintf(stderr, "Initialize(\"%s\") on %dx%d\n", shown.c_str(), Host().screenWidth,
                     Host().screenHeight);
    }
    // No argument reaches the plug-in as a null pointer, an empty one as a text holding just its
    // NUL.
    if (!argument) return entries_.initialize(nullptr);
    GuardedBuffer text = GuardedText(*argument);
    return entries_.initialize(reinterpret_cast<const char*>(text.data()));
}

int32_t CallRunner::Finalize() {
    ++calls_;
    if (Tracing()) std::fprintf(stderr, "Finalize()\n");
    // Called without a null check: a table with no finalize, such as agedfilm's, must not be
    // driven through here.
    return entries_.finalize();
}

int32_t CallRunner::Timer() {
    ++calls_;
    if (Tracing()) std::fprintf(stderr, "Timer()\n");
    return entries_.timer();
}

MessageOutcome CallRunner::Message(const std::string& command) {
    ++calls_;
    if (Tracing()) std::fprintf(stderr, "Message(\"%s\")\n", Printable(command).c_str());
    GuardedBuffer text = GuardedText(command);
    // Both buffers outlive the call, so without a refill the answer to an earlier Message would
    // pass for this one's.
    std::memcpy(result_.data(), &kUnwrittenResult, sizeof(int32_t));
    std::memset(answer_.data(), kUnwrittenText, kAnswerBytes);
    MessageOutcome outcome;
    outcome.returned = entries_.message(reinterpret_cast<char*>(text.data()),
                                        reinterpret_cast<int32_t*>(result_.data()),
                                        reinterpret_cast<char*>(answer_.data()));
    std::memcpy(&outcome.result, result_.data(), sizeof(int32_t));
    outcome.answer.assign(reinterpret_cast<const char*>(answer_.data()), kAnswerBytes);
    return outcome;
}

void CallRunner::Draw(const std::vector<unsigned char>& picture, const DrawRect& rect,
                      Painting& into) {
    ++calls_;
    // The budget is only counted here, not enforced: callers ask MayDraw first.
    drawnBytes_ += picture.size();
    if (Tracing()) {
        std::fprintf(stderr, "Draw(rect %d,%d,%d,%d) on %dx%d\n", rect.left, rect.top, rect.right,
                     rect.bottom, Host().screenWidth, Host().screenHeight);
    }
    GuardedBuffer frame(picture.size(), Host().touching);
    if (!picture.empty()) std::memcpy(frame.data(), picture.data(), picture.size());
    Host().insideDraw = true;
    Host().renderCalls = 0;
    Host().renderDigest = 0;
    std::memcpy(rect_.data(), &rect, sizeof(DrawRect));
    entries_.draw(frame.data(), reinterpret_cast<const DrawRect*>(rect_.data()));
    Host().insideDraw = false;
    // The picture may be into.before itself, and a vector must not be assigned from its own range.
    if (&into.before != &picture) into.before.assign(picture.begin(), picture.end());
    into.after.assign(frame.data(), frame.data() + frame.size());
    into.rect = rect;
    into.renderCalls = Host().renderCalls;
    into.renderDigest = Host().renderDigest;
}

// Must take the same five bytes as DecodePicture, one for the kind and four for the seed, or the
// choices after a skipped paint would decode differently.
void SkipPicture(ByteSource& in) {
    in.Below(4);
    in.Bits32();
}

void DecodePicture(ByteSource& in, const ScreenSize& screen, std::vector<unsigned char>& picture) {
    picture.resize(3 * static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height));
    const uint32_t kind = in.Below(4);
    // Read for black and white too, so that each kind uses up the same number of bytes.
    const uint32_t seed = in.Bits32();
    switch (kind) {
        case 1:
            std::fill(picture.begin(), picture.end(), 0);  // black
            break;
        case 2:
            std::fill(picture.begin(), picture.end(), 0xFF);
            break;
        case 3:
            FillStriped(picture, seed);
            break;
        default:
            FillRandom(picture, seed);
            break;
    }
}

}  // namespace fuzzing
