/*
 * Turns the trial frames of one encoding into a size and a correlation, and picks between two such
 * results. PatternMeasure lays each decoded frame over a running canvas, so a frame left out or
 * out of order would spoil all later ones. It keeps only sums over the samples, from which Result
 * works out the correlation at the end.
 */
#include "encoding_trial.h"

#include <webp/decode.h>

#include <cmath>
#include <stdexcept>

#include "webp_animation.h"

namespace fxhost {

namespace {

// Lays one encoded frame over the canvas: its picture at its place, where it is opaque (a
// blended frame leaves its unchanged blocks transparent, fully).
void LayOver(const EncodedFrame& frame, RgbaImage& canvas) {
    // An unchanged frame carries no still to decode; the canvas already shows it.
    if (frame.unchanged) return;
    int width = 0;
    int height = 0;
    uint8_t* pixels = WebPDecodeRGBA(frame.still.data(), frame.still.size(), &width, &height);
    if (!pixels) throw std::runtime_error("the WebP decoder failed on a trial frame");
    for (int y = 0; y < height && frame.area.y + y < canvas.height; ++y) {
        for (int x = 0; x < width && frame.area.x + x < canvas.width; ++x) {
            const uint8_t* from = pixels + (size_t(y) * width + x) * 4;
            if (frame.blend && from[3] == 0) continue;
            uint8_t* to =
                &canvas.pixels[(size_t(frame.area.y + y) * canvas.width + frame.area.x + x) * 4];
            for (int c = 0; c < 4; ++c) to[c] = from[c];
        }
    }
    WebPFree(pixels);
}

}  // namespace

uint64_t ProjectedBytes(const TrialMeasure& measure, int64_t frames) {
    if (measure.laterFrames == 0 || frames <= 1) return measure.firstBytes;
    const double perFrame = double(measure.laterBytes) / measure.laterFrames;
    // With 1000 first bytes and 700 over 7 later frames, 100 frames project to 1000 + 100 x 99 =
    // 10900.
    return measure.firstBytes + static_cast<uint64_t>(perFrame * double(frames - 1));
}

bool ChoosesLossless(const TrialMeasure& lossy, const TrialMeasure& lossless, int64_t frames,
                     bool keepPattern) {
    const bool lossyKeeps = !keepPattern || lossy.correlation >= kKeepsPattern;
    const bool losslessKeeps = !keepPattern || lossless.correlation >= kKeepsPattern;
    // Size counts only when both or neither keep the pattern: lossy at 0.75 loses to lossless at
    // 1, however small it is.
    if (lossyKeeps != losslessKeeps) return losslessKeeps;
    return ProjectedBytes(lossless, frames) <= ProjectedBytes(lossy, frames);
}

// The reference picture is not copied, so it must outlive the measure.
PatternMeasure::PatternMeasure(const RgbaImage& reference)
    : reference_(reference),
      canvas_{reference.width, reference.height, std::vector<uint8_t>(reference.pixels.size(), 0)} {
}

void PatternMeasure::Add(const EncodedFrame& encoded, const RgbaImage& exact) {
    if (added_++ == 0) {
        measure_.firstBytes += encoded.still.size();
    } else {
        measure_.laterBytes += encoded.still.size();
        ++measure_.laterFrames;
    }
    LayOver(encoded, canvas_);
    const std::vector<uint8_t>& base = reference_.pixels;
    for (size_t p = 0; p < exact.pixels.size() && p < base.size(); ++p) {
        // Alpha is no colour and would dilute the correlation.
        if (p % 4 == 3) continue;
        const double x = double(exact.pixels[p]) - base[p];
        const double y = double(canvas_.pixels[p]) - base[p];
        sx_ += x, sy_ += y, sxx_ += x * x, syy_ += y * y, sxy_ += x * y, n_ += 1;
    }
}

// 1 where the exact frames do not differ from the reference: there is no pattern to lose.
TrialMeasure PatternMeasure::Result() const {
    TrialMeasure measure = measure_;
    if (n_ == 0) return measure;
    const double vx = sxx_ / n_ - (sx_ / n_) * (sx_ / n_);
    const double vy = syy_ / n_ - (sy_ / n_) * (sy_ / n_);
    if (vx <= 0) return measure;
    const double covariance = sxy_ / n_ - (sx_ / n_) * (sy_ / n_);
    // A decoded difference without variance has lost the whole pattern, and would divide by zero.
    measure.correlation = vy > 0 ? covariance / std::sqrt(vx * vy) : 0;
    return measure;
}

}  // namespace fxhost
