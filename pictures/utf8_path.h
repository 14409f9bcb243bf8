// File names inside the tools are UTF-8 text: scene files are UTF-8, and so are the command
// line's names once the program has them. A path for a system call is made from exactly those
// bytes here, so that the name checked and the name opened are the same on every platform
// (on Windows the path holds UTF-16, which the wide system calls take).
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "utf16_names.h"

namespace fxhost {

// The name as a path, for taking it apart and joining it; not for a system call. Where
// paths are UTF-16, bytes that are not UTF-8 are kept as utf16_names.h says, never refused.
template <typename Path = std::filesystem::path>
Path Utf8PathAsWritten(const std::string& name) {
    if constexpr (std::is_same_v<typename Path::value_type, wchar_t>) {
        return Path(Utf16FromUtf8(name));
    } else {
        return Path(std::u8string(name.begin(), name.end()));
    }
}

namespace long_paths {

inline bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// A share's path (\\host\share\...) made whole: "." and empty parts dropped, ".." taking the
// part before it off (never the host or the share), backslashes only. Taken apart here, as
// the standard library on MinGW does not know shares as the start of a path.
inline std::wstring WholeSharePath(const std::wstring& path) {
    std::vector<std::wstring> parts;
    std::wstring part;
    for (size_t i = 2; i <= path.size(); ++i) {
        if (i < path.size() && !IsSeparator(path[i])) {
            part += path[i];
            continue;
        }
        if (part == L".." && parts.size() > 2) {
            parts.pop_back();
        } else if (!part.empty() && part != L"." && part != L"..") {
            parts.push_back(part);
        }
        part.clear();
    }
    std::wstring whole;
    for (const std::wstring& each : parts) whole += (whole.empty() ? L"" : L"\\") + each;
    return whole;
}

}  // namespace long_paths

// Windows opens a path of MAX_PATH (260) characters or more, or a directory of 248 or more,
// only in the "\\?\" form: the full path, backslashes only, without "." or "..". Shorter
// paths, and every path where paths are not UTF-16, are left as they are.
template <typename Path>
Path WithLongPathForm(const Path& path) {
    if constexpr (std::is_same_v<typename Path::value_type, wchar_t>) {
        constexpr size_t kShortDirectoryLimit = 248;
        const auto& native = path.native();
        if (native.empty() || native.starts_with(L"\\\\?\\") || native.starts_with(L"\\\\.\\")) {
            return path;
        }
        if (native.size() >= 2 && long_paths::IsSeparator(native[0]) &&
            long_paths::IsSeparator(native[1])) {
            if (native.size() < kShortDirectoryLimit) return path;
            return Path(L"\\\\?\\UNC\\" + long_paths::WholeSharePath(native));
        }
        std::error_code error;
        const Path full = std::filesystem::absolute(path, error).lexically_normal();
        if (error || full.native().size() < kShortDirectoryLimit) return path;
        auto text = full.native();
        for (wchar_t& c : text) c = c == L'/' ? L'\\' : c;
        return Path(L"\\\\?\\" + text);
    } else {
        return path;
    }
}

// The path a system call takes for this UTF-8 name.
inline std::filesystem::path Utf8Path(const std::string& name) {
    return WithLongPathForm(Utf8PathAsWritten(name));
}

template <typename Path = std::filesystem::path>
std::string Utf8Name(const Path& path) {
    if constexpr (std::is_same_v<typename Path::value_type, wchar_t>) {
        return Utf8FromUtf16(path.native());
    } else {
        return path.native();
    }
}

}  // namespace fxhost
