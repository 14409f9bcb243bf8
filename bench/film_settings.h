// The film look every benchmark uses: the values of the "s" command, and the ghost levels the
// frame benchmarks run at.
#pragma once

#include <cstdint>
#include <cstdio>

namespace bench {

struct FilmSettings {
    int32_t ghostLevel;  // the "s" command's first value is this minus 1
    int32_t grain;
    int32_t flicker;
    int32_t scratchRate;  // percent
    int32_t dustRate;     // percent
    int32_t dustSprite;
};

// Typical grain and flicker, one and a half scratches and three specks per frame on average.
inline constexpr FilmSettings kTypicalFilm{3, 8, 6, 150, 300, 10};
inline constexpr FilmSettings kPeerSettings = kTypicalFilm;
inline constexpr int32_t kGhostLevels[] = {1, 3, 8};

inline FilmSettings WithGhostLevel(FilmSettings settings, int32_t ghostLevel) {
    settings.ghostLevel = ghostLevel;
    return settings;
}

inline void FormatFilmCommand(char (&out)[64], const FilmSettings& s) {
    std::snprintf(out, sizeof out, "s %d,%d,%d,%d,%d,%d", s.ghostLevel - 1, s.grain, s.flicker,
                  s.scratchRate, s.dustRate, s.dustSprite);
}

}  // namespace bench
