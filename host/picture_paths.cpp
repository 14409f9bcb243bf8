#include "picture_paths.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "utf8_path.h"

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

// Windows takes "\\?\" and "\\.\" paths as they are written, with backslashes only.
bool IsVerbatim(const fs::path& path) {
    if constexpr (fs::path::preferred_separator == '/') return false;
    const std::string name = Utf8Name(path);
    return name.starts_with(R"(\\?\)") || name.starts_with(R"(\\.\)");
}

// The path with "/" separators (backslashes where Windows needs them), as UTF-8. The
// separators are turned by hand: the standard library on MinGW takes the two backslashes
// that start a share's path (\\host\share) for one separator.
std::string GenericName(const fs::path& path) {
    std::string name = Utf8Name(path);
    if constexpr (fs::path::preferred_separator == '/') return name;
    const bool verbatim = IsVerbatim(path);
    std::replace(name.begin(), name.end(), verbatim ? '/' : '\\', verbatim ? '\\' : '/');
    return name;
}

bool Exists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(Utf8Path(GenericName(path)), ignored));
}

// The entry of directory whose name equals component ignoring case; the first in byte order.
std::optional<std::string> EntryIgnoringCase(const fs::path& directory,
                                             const std::string& component) {
    std::error_code error;
    std::optional<std::string> found;
    const fs::path opened = Utf8Path(directory.empty() ? "." : GenericName(directory));
    for (fs::directory_iterator it(opened, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = Utf8Name(it->path().filename());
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
    const fs::path written = Utf8PathAsWritten(WithForwardSlashes(name));
    const fs::path base =
        written.is_absolute() || directory.empty() ? fs::path() : Utf8PathAsWritten(directory);
    const fs::path asWritten = base.empty() ? written : base / written;
    if (name.empty() || Exists(asWritten)) return {GenericName(asWritten), false};

    fs::path resolved = base;
    bool changed = false;
    for (const fs::path& part : written) {
        const std::string component = Utf8Name(part);
        if (part.has_root_path() || component == "." || component == ".." || component.empty() ||
            Exists(resolved / part)) {
            resolved /= part;
            continue;
        }
        const std::optional<std::string> entry = EntryIgnoringCase(resolved, component);
        if (!entry) return {GenericName(asWritten), false};
        resolved /= Utf8PathAsWritten(*entry);
        changed = true;
    }
    return {GenericName(resolved), changed};
}

std::string DirectoryOfFile(const std::string& path) {
    return Utf8Name(Utf8PathAsWritten(path).parent_path());
}

}  // namespace fxhost
