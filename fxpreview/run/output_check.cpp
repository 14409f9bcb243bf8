#include "output_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "host_platform.h"
#include "scene.h"

namespace fxhost {

namespace {

namespace fs = std::filesystem;

// The nearest ancestor of path that exists ("." for a bare file name).
fs::path NearestExistingParent(const fs::path& path) {
    fs::path parent = path.parent_path();
    std::error_code ignored;
    while (!parent.empty() && !fs::exists(parent, ignored)) parent = parent.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

void CheckTarget(const std::string& path, const std::string& file, int line) {
    std::error_code ignored;
    if (fs::is_directory(path, ignored)) {
        throw ErrorAt(file, line, "output '" + path + "' is a directory");
    }
    const fs::path parent = NearestExistingParent(path);
    if (!fs::is_directory(parent, ignored)) {
        throw ErrorAt(file, line,
                      "cannot write '" + path + "': '" + parent.string() + "' is not a directory");
    }
    if (!DirectoryIsWritable(parent.string())) {
        throw ErrorAt(
            file, line,
            "cannot write '" + path + "': directory '" + parent.string() + "' is not writable");
    }
}

}  // namespace

bool HasWebpExtension(const std::string& path) {
    const std::string suffix = ".webp";
    if (path.size() <= suffix.size()) return false;
    return std::equal(
        suffix.begin(), suffix.end(), path.end() - suffix.size(),
        [](char want, char got) { return want == std::tolower(static_cast<unsigned char>(got)); });
}

void CheckOutputTargets(const std::vector<std::string>& paths, const std::string& file, int line) {
    if (!paths.empty() && !HasWebpExtension(paths.front())) {
        throw ErrorAt(file, line, "output '" + paths.front() + "' must end in .webp");
    }
    for (const std::string& path : paths) CheckTarget(path, file, line);
}

}  // namespace fxhost
