/*
 * Keeps two ready-made scene scripts as text and looks them up by name.
 */
#include "builtin_scenes.h"

namespace fxhost {

namespace {

// The i command's sprite numbers 1, 2 and 3 are those the sprite lines define, so change them
// together. Both later at times, 75 and 90, lie within the 150 ticks.
constexpr char kFallpetalScene[] =
    R"(# Petals over a landscape: three layers of host sprites falling, swaying and tumbling.
screen 480 270
background builtin:landscape
sprite 1 12 builtin:petal-large
sprite 2 12 builtin:petal-medium
sprite 3 12 builtin:petal-small
plugin fallpetal
ticks 150
rate 30
output out/fallpetal.webp
# One sprite per layer, nearest first; then interval 4 ticks, speed 2 rows a tick, wind 1
# pixel a tick, sway 14 pixels, spin 3 degrees a tick; and fill the screen at once.
at 0 fallpetal i,1,12,2,12,3,12
at 0 fallpetal s,4,2,1,14,3
at 0 fallpetal f
# Report the settings and count the petals half-way, then let the wind turn.
at 75 fallpetal g
at 75 fallpetal n
at 90 fallpetal t,0,0,-3,0,0
)";

constexpr char kAgedfilmScene[] =
    R"(# The landscape as old film: ghosting, grain, flicker, scratches and dust.
screen 480 270
background builtin:landscape
sprite 10 4 builtin:dust
plugin agedfilm 0
ticks 120
rate 24
output out/agedfilm.webp
# Ghost up to 2 pixels, grain 8, flicker 6, scratches 150 %, dust 300 %, dust sprite 10.
at 0 agedfilm s,2,8,6,150,300,10
)";

}  // namespace

// The list is built on the first call and lasts until the program ends, so references and pointers
// into it stay valid.
const std::vector<BuiltinScene>& BuiltinScenes() {
    static const std::vector<BuiltinScene> scenes{{"fallpetal", kFallpetalScene},
                                                  {"agedfilm", kAgedfilmScene}};
    return scenes;
}

const BuiltinScene* FindBuiltinScene(const std::string& name) {
    // Iterating by reference matters: the address returned must be that of the list's element, not
    // of a loop copy.
    for (const BuiltinScene& scene : BuiltinScenes()) {
        if (scene.name == name) return &scene;
    }
    // Names must match exactly, including case; any other name yields null.
    return nullptr;
}

}  // namespace fxhost
