// Writes a run's output files all at once: each goes to a part file of its own beside its
// target (part_file.h) and is renamed into place only when every one of them was written, so
// a failed run leaves no half-written file behind and no file it did not make is touched.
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
// the file, its folder and the reason; the targets are then as they were before.
void CommitOutputFiles(const std::vector<OutputFile>& files);

}  // namespace fxhost
