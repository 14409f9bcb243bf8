// Checks, before a run, that its files can be written where they are to go, so that a long
// render does not end in a failure to write it: the animation's extension and name, each
// path not a directory nor a FIFO or a device, its missing directories created, and a test
// file made and removed as the run makes its part files (exclusively, under a name of its
// own, never through a link), which proves the name's length, the directory's permissions
// and the file system at once.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

// True when path's file name ends in ".webp", in any case, with a name before it.
bool HasWebpExtension(const std::string& path);

// The directories a run made for its outputs; removed again (those left empty) unless the
// run kept them, so that a failed run leaves the file system as it was.
class OutputDirectories {
public:
    OutputDirectories() = default;
    ~OutputDirectories();
    OutputDirectories(OutputDirectories&& other) noexcept;
    OutputDirectories(const OutputDirectories&) = delete;
    OutputDirectories& operator=(const OutputDirectories&) = delete;
    OutputDirectories& operator=(OutputDirectories&&) = delete;

    void Keep() { created_.clear(); }
    void Add(const std::string& directory) { created_.push_back(directory); }

private:
    std::vector<std::string> created_;  // outermost first
};

// Checks each path the run writes (UTF-8 names) and creates its missing directories. The
// animation's path must end in .webp with a name before it and be a name the system can make,
// even when the run does not write it (the PNG frames are named after it); it is created and
// tried only when writesAnimation. Throws a
// SceneError starting with "file:line: " (just "file: " for line 0) naming the path and what
// is wrong; the directories made are then removed again.
OutputDirectories PrepareOutputTargets(const std::string& animationPath, bool writesAnimation,
                                       const std::vector<std::string>& pngPaths,
                                       const std::string& file, int line);

}  // namespace fxhost
