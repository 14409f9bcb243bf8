#include "count_table.h"

#include <cmath>

#include "film_random.h"

namespace agedfilm {

namespace {

// The constants at their single-precision values, carried in double precision.
constexpr double kPercent = static_cast<double>(0.01f);
constexpr double kTwoOverPi = static_cast<double>(0.636619746685028076171875f);

// 1 + erf(x / sqrt 2), in the approximation erf(y) ~ sign(y) sqrt(1 - exp(-4 y^2 / pi)).
double TwiceNormalBelow(double x) {
    const double root = std::sqrt(1.0 - std::exp(-kTwoOverPi * x * x));
    return x >= 0.0 ? 1.0 + root : 1.0 - root;
}

}  // namespace

void BuildCountTable(CountTable& table, int32_t percent) {
    const double p = static_cast<double>(percent) * kPercent;
    const double b = 0.5 + p;
    const double step = 3.0 / b;
    double x = ((0.5 - p) * 3.0) / b;
    for (int32_t& threshold : table.thresholds) {
        // nearbyint rounds ties to even in the default rounding mode; the value is in 0..512.
        threshold = static_cast<int32_t>(std::nearbyint(256.0 * TwiceNormalBelow(x)));
        x += step;  // repeated addition, not x0 + k x step
    }
}

int32_t CountForDraw(const CountTable& table, int32_t r) {
    int32_t k = 0;
    while (k < 8 && !(r < table.thresholds[k])) ++k;
    return k;
}

int32_t DrawCount(FilmState& state, const CountTable& table) {
    return CountForDraw(table, static_cast<int32_t>(FilmRandom(state, 512)));
}

}  // namespace agedfilm
