// File names inside the tools are UTF-8 text: scene files are UTF-8, and so are the command
// line's names once the program has them. A path for a system call is made from exactly those
// bytes here, so that the name checked and the name opened are the same on every platform
// (on Windows the path holds UTF-16, which the wide system calls take).
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>

namespace fxhost {

// The name as a path, for taking it apart and joining it; not for a system call.
inline std::filesystem::path Utf8PathAsWritten(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// Windows opens a path of MAX_PATH (260) characters or more, or a directory of 248 or more,
// only in the "\\?\" form: the full path, backslashes only, without "." or "..". Shorter
// paths, and every path where paths are not UTF-16, are left as they are.
template <typename Path>
Path WithLongPathForm(const Path& path) {
    if constexpr (std::is_same_v<typename Path::value_type, wchar_t>) {
        constexpr size_t kShortDirectoryLimit = 248;
        const auto& native = path.native();
        if (native.empty() || native.starts_with(L"\\\\?\\")) return path;
        std::error_code error;
        const Path full = std::filesystem::absolute(path, error);
        if (error || full.native().size() < kShortDirectoryLimit) return path;
        auto text = full.native();
        for (wchar_t& c : text) c = c == L'/' ? L'\\' : c;
        if (text.starts_with(L"\\\\"))
            return Path(L"\\\\?\\UNC\\" + text.substr(2));
        return Path(L"\\\\?\\" + text);
    } else {
        return path;
    }
}

// The path a system call takes for this UTF-8 name.
inline std::filesystem::path Utf8Path(const std::string& name) {
    return WithLongPathForm(Utf8PathAsWritten(name));
}

inline std::string Utf8Name(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace fxhost
