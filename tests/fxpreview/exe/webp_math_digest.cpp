// Digests of what libwebp's encoder derives from the C library's log and pow, over every
// input the encoder can give them: built for Linux and for Windows, the two must print the
// same lines, or the two systems could encode the same frames into different bytes. (The
// libraries' log and pow do differ in the last bit of some doubles; what libwebp makes of
// them, a float or a rounded integer, must not.) The formulas are libwebp's own:
// - gamma: InitGammaTables in src/enc/picture_csp_enc.c (the RGB import's tables);
// - quantizer: QualityToCompression and VP8SetSegmentParams in src/enc/quant_enc.c, for every
//   quality 0..100, SNS strength 0..100 and segment alpha (analysis clips it to -127..127);
// - entropy: FastSLog2Slow_C and FastLog2Slow_C in src/dsp/lossless_enc.c, which call log
//   for counts of 65536 and more, up to the pixels of the largest screen (16384 x 16384).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

class Digest {
public:
    template <typename T>
    void Add(T value) {
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (unsigned char byte : bytes) hash_ = (hash_ ^ byte) * 1099511628211ull;
    }
    unsigned long long value() const { return hash_; }

private:
    unsigned long long hash_ = 1469598103934665603ull;
};

unsigned long long GammaTables() {
    constexpr double kGamma = 0.80;
    constexpr int kGammaScale = (1 << 12) - 1;
    constexpr int kGammaTabSize = 1 << (12 - 7);
    const double scale = static_cast<double>(1 << 7) / kGammaScale;
    const double norm = 1. / 255.;
    Digest digest;
    for (int v = 0; v <= 255; ++v) {
        digest.Add(static_cast<uint16_t>(std::pow(norm * v, kGamma) * kGammaScale + .5));
    }
    for (int v = 0; v <= kGammaTabSize; ++v) {
        digest.Add(static_cast<int>(255. * std::pow(scale * v, 1. / kGamma) + .5));
    }
    return digest.value();
}

unsigned long long Quantizers() {
    constexpr double kSnsToDq = 0.9;
    Digest digest;
    for (int quality = 0; quality <= 100; ++quality) {
        const double q = static_cast<float>(quality) / 100.;
        const double linear = q < 0.75 ? q * (2. / 3.) : 2. * q - 1.;
        const double base = std::pow(linear, 1 / 3.);
        for (int sns = 0; sns <= 100; ++sns) {
            const double amp = kSnsToDq * sns / 100. / 128.;
            for (int alpha = -127; alpha <= 127; ++alpha) {
                const double c = std::pow(base, 1. - amp * alpha);
                digest.Add(static_cast<int>(127. * (1. - c)));
            }
        }
    }
    return digest.value();
}

unsigned long long Entropies() {
    constexpr double kLog2Reciprocal = 1.44269504088896338700465094007086;
    Digest digest;
    for (uint32_t v = 65536; v <= (1u << 28); ++v) {
        const double natural = std::log(static_cast<double>(v));
        digest.Add(static_cast<float>(kLog2Reciprocal * v * natural));
        digest.Add(static_cast<float>(kLog2Reciprocal * natural));
    }
    return digest.value();
}

}  // namespace

int main() {
    std::printf("gamma %016llx\nquantizer %016llx\nentropy %016llx\n", GammaTables(), Quantizers(),
                Entropies());
    return 0;
}
