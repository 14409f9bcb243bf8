#include "output_files.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "nul_in_name.h"
#include "part_file.h"
#include "utf8_path.h"

namespace fxhost {

namespace {

namespace fs = std::filesystem;

// The system would see a name cut at its NUL, which no check before saw: such a name is
// refused before any call that writes, renames or removes.
void RefuseNuls(const std::vector<OutputFile>& files) {
    for (const OutputFile& file : files) {
        if (const auto nul = NulPosition(file.path)) {
            throw std::runtime_error(NulMessage("the output name", *nul) + ": nothing written");
        }
    }
}

void CreateParent(const std::string& path) {
    const fs::path parent = Utf8Path(path).parent_path();
    std::error_code error;
    if (parent.empty() || fs::create_directories(parent, error) || !error) return;
    throw std::runtime_error(CannotWriteMessage(path, error.message()));
}

}  // namespace

void CommitOutputFiles(const std::vector<OutputFile>& files) {
    RefuseNuls(files);
    std::vector<std::unique_ptr<PartFile>> parts;
    for (const OutputFile& file : files) {
        CreateParent(file.path);
        parts.push_back(std::make_unique<PartFile>(file.path));
        if (!parts.back()->Append(file.bytes.data(), file.bytes.size()) ||
            !parts.back()->Complete()) {
            throw std::runtime_error(parts.back()->failure());
        }
    }
    for (const auto& part : parts) part->Commit();
}

}  // namespace fxhost
