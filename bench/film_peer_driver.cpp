// Renders raw BGR24 frames through the real agedfilm plug-in, as a host engine would, and
// prints the median cost of one Draw in milliseconds. Used by compare-peers.sh.
//   film_peer_driver FRAMES.bgr24 WIDTH HEIGHT COUNT
// The plug-in is loaded from FX_PLUGIN_DIR; the services it binds are bench_host's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "bench_host.h"
#include "film_settings.h"
#include "plugin_library.h"

namespace {

std::vector<unsigned char> ReadFrames(const char* path, size_t bytes) {
    std::vector<unsigned char> frames(bytes);
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(frames.data()), static_cast<std::streamsize>(bytes));
    if (file.gcount() != static_cast<std::streamsize>(bytes)) frames.clear();
    return frames;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds of each Draw over all frames, each frame painted once, in order.
std::vector<double> DrawEachFrame(const PluginLibrary& film, std::vector<unsigned char>& frames,
                                  size_t frameBytes) {
    std::vector<double> costs;
    DrawRect screen{0, 0, benchhost::Host().screenWidth, benchhost::Host().screenHeight};
    for (size_t offset = 0; offset + frameBytes <= frames.size(); offset += frameBytes) {
        film.timer();
        const auto start = std::chrono::steady_clock::now();
        film.draw(frames.data() + offset, &screen);
        const auto stop = std::chrono::steady_clock::now();
        costs.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
    }
    return costs;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s FRAMES.bgr24 WIDTH HEIGHT COUNT\n", argv[0]);
        return 2;
    }
    const int32_t width = std::atoi(argv[2]);
    const int32_t height = std::atoi(argv[3]);
    const size_t count = static_cast<size_t>(std::atol(argv[4]));
    const size_t frameBytes = 3 * static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<unsigned char> frames = ReadFrames(argv[1], frameBytes * count);
    if (frames.empty() || frameBytes == 0) {
        std::fprintf(stderr, "%s: cannot read %zu frames of %dx%d from %s\n", argv[0], count, width,
                     height, argv[1]);
        return 1;
    }
    benchhost::Host().screenWidth = width;
    benchhost::Host().screenHeight = height;
    PluginLibrary film;
    if (!film.Load("agedfilm") || !film.initialize || !film.draw || !film.message) {
        std::fprintf(stderr, "%s: cannot load libagedfilm.so from FX_PLUGIN_DIR\n", argv[0]);
        return 1;
    }
    film.initialize("0");
    char command[64];
    bench::FormatFilmCommand(command, bench::kPeerSettings);
    film.message(command, nullptr, nullptr);
    const std::vector<double> costs = DrawEachFrame(film, frames, frameBytes);
    std::printf("%.3f\n", Median(costs));
    return 0;
}
