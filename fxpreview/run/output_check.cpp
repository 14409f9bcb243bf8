#include "output_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "host_platform.h"
#include "output_platform.h"
#include "part_file.h"
#include "scene.h"
#include "utf8_path.h"

namespace fxhost {

namespace {

namespace fs = std::filesystem;

// The last component of a path, as Windows and POSIX separate them.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates the missing directories above path, outermost first, noting each one made.
void CreateDirectoriesFor(const std::string& path, OutputDirectories& made, const std::string& file,
                          int line) {
    std::vector<fs::path> missing;
    std::error_code error;
    // Climbs from the nearest parent to the first existing one; a root is its own parent, which
    // ends the loop. For a/b/c.webp with neither directory there, missing holds a/b, then a, so
    // creation walks it backwards.
    for (fs::path parent = Utf8Path(path).parent_path();
         !parent.empty() && !fs::exists(parent, error) && parent != parent.parent_path();
         parent = parent.parent_path()) {
        missing.push_back(parent);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!fs::create_directory(*it, error) && error) {
            throw ErrorAt(file, line,
                          "cannot write '" + path + "': cannot create directory '" + Utf8Name(*it) +
                              "': " + error.message());
        }
        made.Add(Utf8Name(*it));
    }
}

// Creates and removes a file as the run makes its part files beside path.
void TryTestFile(const std::string& path, const std::string& file, int line) {
    std::string partName;
    ExclusiveFile::Failure failure;
    if (CreatePartFile(path, partName, failure)) return;  // removed as it goes
    std::string reason = failure.reason;
    if (failure.nameTooLong) {
        const std::string name = FileNameOf(path);
        reason = "the name is too long for the file system ('" + name + "' is " +
                 std::to_string(name.size()) + " bytes, and the run writes it first under a name " +
                 std::to_string(kPartSuffixBytes) + " bytes longer)";
    } else if (reason.empty()) {
        reason = "cannot create a file there";
    }
    throw ErrorAt(file, line, "cannot write '" + path + "': " + reason);
}

// What the path says by itself and what is there: no directory, no FIFO or device, a name the
// system can make, under directories.
void CheckPath(const std::string& path, const std::string& file, int line) {
    std::error_code error;
    const fs::path target = Utf8Path(path);
    if (fs::is_directory(target, error)) {
        throw ErrorAt(file, line, "output '" + path + "' is a directory");
    }
    const std::string notAFile = WhyNotAFileToReplace(path);
    if (!notAFile.empty()) throw ErrorAt(file, line, "output '" + path + "' " + notAFile);
    const std::string uncreatable = WhyPathCannotBeCreated(path);
    if (!uncreatable.empty()) {
        throw ErrorAt(file, line, "cannot write '" + path + "': " + uncreatable);
    }
    // The nearest existing directory above must be one: a file there is no directory.
    fs::path parent = target.parent_path();
    while (!parent.empty() && !fs::exists(parent, error) && parent != parent.parent_path()) {
        parent = parent.parent_path();
    }
    if (!parent.empty() && fs::exists(parent, error) && !fs::is_directory(parent, error)) {
        throw ErrorAt(file, line,
                      "cannot write '" + path + "': '" + Utf8Name(parent) + "' is not a directory");
    }
}

void CheckTarget(const std::string& path, OutputDirectories& made, const std::string& file,
                 int line) {
    CheckPath(path, file, line);
    CreateDirectoriesFor(path, made, file, line);
    TryTestFile(path, file, line);
}

void CheckAnimationName(const std::string& path, const std::string& file, int line) {
    if (HasWebpExtension(path)) return;
    // Prefixing a letter tells the two faults apart: out/.webp becomes x.webp and passes, so only
    // the name is missing, while a.png becomes xa.png and still fails.
    if (HasWebpExtension(std::string("x").append(FileNameOf(path)))) {
        throw ErrorAt(file, line, "output '" + path + "' has no name before .webp");
    }
    throw ErrorAt(file, line, "output '" + path + "' must end in .webp");
}

}  // namespace

bool HasWebpExtension(const std::string& path) {
    const std::string suffix = ".webp";
    const std::string name = FileNameOf(path);
    // ".webp" alone is 5 characters and fails; "a.webp" has 6 and goes on. This also keeps the
    // subtraction below inside the name.
    if (name.size() <= suffix.size()) return false;
    return std::equal(
        suffix.begin(), suffix.end(), name.end() - suffix.size(),
        [](char want, char got) { return want == std::tolower(static_cast<unsigned char>(got)); });
}

OutputDirectories::~OutputDirectories() {
    std::error_code ignored;
    // Innermost first, the reverse of creation, since a parent can go only once its child is gone.
    // The error_code form keeps the destructor from throwing.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
        fs::remove(Utf8Path(*it), ignored);  // only while empty
    }
}

OutputDirectories::OutputDirectories(OutputDirectories&& other) noexcept
    : created_(std::move(other.created_)) {
    // The source must end up owning nothing, or its destructor would remove directories the new
    // owner still needs.
    other.created_.clear();
}

OutputDirectories PrepareOutputTargets(const std::string& animationPath, bool writesAnimation,
                                       const std::vector<std::string>& pngPaths,
                                       const std::string& file, int line) {
    CheckAnimationName(animationPath, file, line);
    OutputDirectories made;
    // An animation the run does not write still names its PNG frames: its name must be sound,
    // but only the files written are tried, so that a fault names one of them.
    if (writesAnimation) {
        CheckTarget(animationPath, made, file, line);
    } else {
        CheckPath(animationPath, file, line);
    }
    for (const std::string& path : pngPaths) CheckTarget(path, made, file, line);
    return made;
}

}  // namespace fxhost
