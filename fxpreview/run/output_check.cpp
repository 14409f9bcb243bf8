#include "output_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "host_platform.h"
#include "scene.h"
#include "utf8_path.h"

namespace fxhost {

namespace {

namespace fs = std::filesystem;

// The nearest ancestor of path that exists ("." for a bare file name); a root that does not
// exist (a drive or share that is not there) when none does.
fs::path NearestExistingParent(const fs::path& path) {
    fs::path parent = path.parent_path();
    std::error_code ignored;
    while (!parent.empty() && !fs::exists(Utf8Path(Utf8Name(parent)), ignored) &&
           parent != parent.parent_path()) {
        parent = parent.parent_path();
    }
    return parent.empty() ? fs::path(".") : parent;
}

void CheckTarget(const std::string& path, const std::string& file, int line) {
    std::error_code ignored;
    if (fs::is_directory(Utf8Path(path), ignored)) {
        throw ErrorAt(file, line, "output '" + path + "' is a directory");
    }
    const std::string uncreatable = WhyPathCannotBeCreated(path);
    if (!uncreatable.empty())
        throw ErrorAt(file, line, "cannot write '" + path + "': " + uncreatable);
    const std::string parent = Utf8Name(NearestExistingParent(Utf8PathAsWritten(path)));
    if (!fs::exists(Utf8Path(parent), ignored)) {
        throw ErrorAt(file, line, "cannot write '" + path + "': '" + parent + "' does not exist");
    }
    if (!fs::is_directory(Utf8Path(parent), ignored)) {
        throw ErrorAt(file, line,
                      "cannot write '" + path + "': '" + parent + "' is not a directory");
    }
    if (!DirectoryIsWritable(parent)) {
        throw ErrorAt(file, line,
                      "cannot write '" + path + "': directory '" + parent + "' is not writable");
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
