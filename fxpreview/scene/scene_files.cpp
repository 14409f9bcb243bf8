/*
 * Lists the files a scene is read from and notices when watched files change. SceneFiles resolves
 * picture names against the scene's directory, as the stage does. FileWatch keeps one stamp for
 * each path, taken by reading the file through, and Changed compares fresh stamps with the kept
 * ones.
 */
#include "scene_files.h"

#include <algorithm>
#include <fstream>
#include <string_view>

#include "builtin_art.h"
#include "picture_paths.h"
#include "utf8_path.h"

namespace fxhost {

namespace {

// An empty name, a "#" colour and a built-in picture have no file on disk to watch.
bool IsPictureFile(const std::string& name) {
    const std::string builtin = kBuiltinPrefix;
    return !name.empty() && name[0] != '#' && name.compare(0, builtin.size(), builtin) != 0;
}

// Where the stage opens a picture file.
std::string OpenedPath(const Scene& scene, const std::string& name) {
    return ResolvePicturePath(scene.directory, name).path;
}

}  // namespace

std::vector<std::string> SceneFiles(const Scene& scene, const std::string& scenePath) {
    std::vector<std::string> files;
    if (!scenePath.empty()) files.push_back(scenePath);
    if (IsPictureFile(scene.background)) files.push_back(OpenedPath(scene, scene.background));
    for (const SpriteLine& sprite : scene.sprites) {
        if (IsPictureFile(sprite.file)) files.push_back(OpenedPath(scene, sprite.file));
    }
    return files;
}

void FileWatch::Watch(std::vector<std::string> paths) {
    paths_ = std::move(paths);
    // stamps_[i] belongs to paths_[i], so both lists must be rebuilt and extended together.
    stamps_.clear();
    for (const std::string& path : paths_) stamps_.push_back(StampOf(path));
}

void FileWatch::Add(const std::string& path) {
    if (std::find(paths_.begin(), paths_.end(), path) != paths_.end()) return;
    paths_.push_back(path);
    stamps_.push_back(StampOf(path));
}

bool FileWatch::Changed() {
    bool changed = false;
    for (size_t i = 0; i < paths_.size(); ++i) {
        const Stamp now = StampOf(paths_[i]);
        if (now == stamps_[i]) continue;
        // The new stamp is kept and the loop goes on, so several files changed together give one
        // true answer, not one for each call.
        stamps_[i] = now;
        changed = true;
    }
    return changed;
}

// Read in pieces, so that a large picture costs no more memory than one piece.
FileWatch::Stamp FileWatch::StampOf(const std::string& path) {
    std::ifstream in(Utf8Path(path), std::ios::binary);
    // A missing file gets the default stamp. An empty file differs from it by its exists flag, so
    // its appearance is noticed.
    if (!in) return Stamp{};
    Stamp stamp{true, 0, 0};
    std::vector<char> piece(size_t{1} << 16);
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<size_t>(in.gcount());
        if (got == 0) break;
        const uint64_t hash = std::hash<std::string_view>{}(std::string_view(piece.data(), got));
        // Multiplying after each piece makes the order of the pieces count. std::hash is only sure
        // to repeat within one run of the program, so stamps must not be stored beyond it.
        stamp.content = (stamp.content ^ hash) * 0x100000001b3ULL + got;
        stamp.size += static_cast<int64_t>(got);
    }
    if (in.bad()) return Stamp{};
    return stamp;
}

}  // namespace fxhost
