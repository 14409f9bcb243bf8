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

}  // namespace fxhost
