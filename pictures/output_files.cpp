#include "output_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "nul_in_name.h"

namespace fxhost {

namespace {

namespace fs = std::filesystem;

std::string TemporaryPath(const std::string& path) {
    return path + ".part";
}

void WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (out) out.close();
    if (!out) throw std::runtime_error(path + ": cannot write: " + std::strerror(errno));
}

void RemoveTemporaries(const std::vector<OutputFile>& files) {
    std::error_code ignored;
    for (const OutputFile& file : files) fs::remove(TemporaryPath(file.path), ignored);
}

}  // namespace

void CommitOutputFiles(const std::vector<OutputFile>& files) {
    for (const OutputFile& file : files) {
        if (const auto nul = NulPosition(file.path)) {
            throw std::runtime_error(NulMessage("the output name", *nul) + ": nothing written");
        }
    }
    try {
        for (const OutputFile& file : files) {
            const fs::path parent = fs::path(file.path).parent_path();
            if (!parent.empty()) fs::create_directories(parent);
            WriteWhole(TemporaryPath(file.path), file.bytes);
        }
        for (const OutputFile& file : files) fs::rename(TemporaryPath(file.path), file.path);
    } catch (const fs::filesystem_error& e) {
        RemoveTemporaries(files);
        throw std::runtime_error(e.path1().string() + ": " + e.code().message());
    } catch (...) {
        RemoveTemporaries(files);
        throw;
    }
}

}  // namespace fxhost
