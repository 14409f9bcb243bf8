#include "picture_paths.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace fxhost {

namespace {

namespace fs = std::filesystem;

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

bool Exists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// The entry of directory whose name equals component ignoring case; the first in byte order.
std::optional<std::string> EntryIgnoringCase(const fs::path& directory,
                                             const std::string& component) {
    std::error_code error;
    std::optional<std::string> found;
    for (fs::directory_iterator it(directory.empty() ? fs::path(".") : directory, error), end;
         !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (SameIgnoringCase(entry, component) && (!found || entry < *found)) found = entry;
    }
    return found;
}

std::string WithForwardSlashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

}  // namespace

PicturePath ResolvePicturePath(const std::string& directory, const std::string& name) {
    const fs::path written(WithForwardSlashes(name));
    const fs::path base = written.is_absolute() || directory.empty()
                              ? fs::path()
                              : fs::path(WithForwardSlashes(directory));
    const fs::path asWritten = base.empty() ? written : base / written;
    if (name.empty() || Exists(asWritten)) return {asWritten.generic_string(), false};

    fs::path resolved = base;
    bool changed = false;
    for (const fs::path& part : written) {
        const std::string component = part.string();
        if (part.has_root_path() || component == "." || component == ".." || component.empty() ||
            Exists(resolved / part)) {
            resolved /= part;
            continue;
        }
        const std::optional<std::string> entry = EntryIgnoringCase(resolved, component);
        if (!entry) return {asWritten.generic_string(), false};
        resolved /= *entry;
        changed = true;
    }
    return {resolved.generic_string(), changed};
}

}  // namespace fxhost
