// File names inside the tools are UTF-8 text: scene files are UTF-8, and so are the command
// line's names once the program has them. A path for a system call is made from exactly those
// bytes here, so that the name checked and the name opened are the same on every platform
// (on Windows the path holds UTF-16, which the wide system calls take).
#pragma once

#include <filesystem>
#include <string>

namespace fxhost {

inline std::filesystem::path Utf8Path(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string Utf8Name(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace fxhost
