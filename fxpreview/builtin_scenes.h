// The scenes fxpreview renders when it is given none: one per effect, drawn entirely from
// built-in pictures, so that a fresh checkout can show both effects.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

struct BuiltinScene {
    std::string name;  // "fallpetal", "agedfilm"
    std::string text;  // scene file text
};

const std::vector<BuiltinScene>& BuiltinScenes();

// The built-in scene of that name, or null.
const BuiltinScene* FindBuiltinScene(const std::string& name);

}  // namespace fxhost
