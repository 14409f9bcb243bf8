// The files a scene reads from disk (the scene file, and the pictures of its background and
// sprite lines), and a watch that tells when any of them has changed since it last looked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene.h"

namespace fxhost {

// The scene file (when there is one) and the picture files it names, as they are opened.
std::vector<std::string> SceneFiles(const Scene& scene, const std::string& scenePath);

class FileWatch {
public:
    // Watches these files from their present state on.
    void Watch(std::vector<std::string> paths);

    // Watches one more file from its present state on, unless it is watched already.
    void Add(const std::string& path);

    // True when a file's content changed, or it appeared or vanished, since Watch or the last
    // call that answered true. Contents are compared, not times: two saves within the time
    // stamp's resolution, of the same size, are told apart.
    bool Changed();

private:
    struct Stamp {
        bool exists = false;
        int64_t size = 0;
        uint64_t content = 0;  // a hash of the bytes
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const std::string& path);

    std::vector<std::string> paths_;
    std::vector<Stamp> stamps_;
};

}  // namespace fxhost
