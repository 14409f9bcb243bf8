// The soak: loads each plug-in's real library (a DLL under Wine, a .so natively), binds its
// entry points by name as a host engine does, and drives it through a long random sequence
// of commands, ticks and paints against the guarded fake host, checking the same properties
// as the fuzz targets do through the entry points. The seed is printed first, so that a
// failure replays with --seed.
//
//   soak [--calls N] [--seed S] fallpetal|agedfilm ...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "byte_source.h"
#include "call_decoder.h"
#include "film_driver.h"
#include "guarded_host.h"
#include "petal_driver.h"
#include "plugin_library.h"

namespace {

// Screens up to 128 x 128 keep a million calls within a minute or two under Wine.
constexpr int64_t kSoakScreenPixels = 128 * 128;

struct Options {
    uint64_t calls = 1000000;
    uint32_t seed = 0;
    bool seeded = false;
};

fuzzing::PluginEntries EntriesOf(const PluginLibrary& library) {
    return {library.initialize, library.finalize, library.timer, library.draw, library.message};
}

template <typename Driver>
void Drive(Driver& driver, fuzzing::ByteSource& in, uint64_t calls) {
    while (driver.calls() < calls) driver.Step(in);
}

bool Soak(const std::string& name, const Options& options) {
    std::printf("soak %s: seed %u, %llu calls (replay: --seed %u --calls %llu %s)\n", name.c_str(),
                options.seed, static_cast<unsigned long long>(options.calls), options.seed,
                static_cast<unsigned long long>(options.calls), name.c_str());
    std::fflush(stdout);
    PluginLibrary library;
    if (!library.Load(name) || !library.initialize || !library.timer || !library.draw ||
        !library.message) {
        std::printf("soak %s: cannot load the library or its entry points\n", name.c_str());
        return false;
    }
    std::mt19937 generator(options.seed);
    fuzzing::ByteSource in(generator);
    fuzzing::ResetHost();
    fuzzing::Host().maxScreenPixels = kSoakScreenPixels;
    fuzzing::DecodeHost(in, fuzzing::Host());
    const fuzzing::PluginEntries entries = EntriesOf(library);
    if (name == "fallpetal") {
        fuzzing::PetalDriver driver(entries);
        Drive(driver, in, options.calls);
        driver.Finish();
    } else {
        fuzzing::FilmDriver driver(entries);
        Drive(driver, in, options.calls);
    }
    std::printf("soak %s: passed\n", name.c_str());
    return true;
}

bool ParseOptions(int argc, char** argv, Options& options, int& first) {
    for (first = 1; first < argc && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
        if (first + 1 >= argc) return false;
        const unsigned long long value = std::strtoull(argv[first + 1], nullptr, 10);
        if (std::strcmp(argv[first], "--calls") == 0) {
            options.calls = value;
        } else if (std::strcmp(argv[first], "--seed") == 0) {
            options.seed = static_cast<uint32_t>(value);
            options.seeded = true;
        } else {
            return false;
        }
    }
    return first < argc;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    int first = 0;
    if (!ParseOptions(argc, argv, options, first)) {
        std::fprintf(stderr, "usage: %s [--calls N] [--seed S] fallpetal|agedfilm ...\n", argv[0]);
        return 2;
    }
    if (!options.seeded) {
        const auto now = std::chrono::system_clock::now().time_since_epoch().count();
        options.seed = static_cast<uint32_t>(now) ^ std::random_device{}();
    }
    bool passed = true;
    for (int i = first; i < argc; ++i) passed = Soak(argv[i], options) && passed;
    return passed ? 0 : 1;
}
