// Writes a run's output files all at once: each goes to a temporary file beside its target
// and is renamed into place only when every one of them was written, so a failed run leaves
// no half-written file behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fxhost {

struct OutputFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

// Creates missing parent directories, writes and renames. Throws std::runtime_error naming
// the file and the reason; the targets are then as they were before.
void CommitOutputFiles(const std::vector<OutputFile>& files);

// The same in steps, for files written while a run goes on: each is written to its part file
// (PATH.part, beside it, in an existing directory) as soon as it is ready, and all are renamed
// into place at the end.
std::string PartPath(const std::string& path);
// Writes bytes to the part file of path; throws std::runtime_error naming it.
void WritePartFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Renames the part file of each path into place; on a failure throws std::runtime_error and
// removes every part file left.
void RenamePartFiles(const std::vector<std::string>& paths);
// Removes the part files of the paths that have one.
void RemovePartFiles(const std::vector<std::string>& paths);

}  // namespace fxhost
