#include "output_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "utf8_path.h"

namespace fxhost {

namespace {

namespace fs = std::filesystem;

std::string TemporaryPath(const std::string& path) {
    return path + ".part";
}

void WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(Utf8Path(path), std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (out) out.close();
    if (!out) throw std::runtime_error(path + ": cannot write: " + std::strerror(errno));
}

void RemoveTemporaries(const std::vector<OutputFile>& files) {
    std::error_code ignored;
    for (const OutputFile& file : files) fs::remove(Utf8Path(TemporaryPath(file.path)), ignored);
}

}  // namespace

void CommitOutputFiles(const std::vector<OutputFile>& files) {
    try {
        for (const OutputFile& file : files) {
            const fs::path parent = Utf8Path(file.path).parent_path();
            if (!parent.empty()) fs::create_directories(parent);
            WriteWhole(TemporaryPath(file.path), file.bytes);
        }
        for (const OutputFile& file : files) {
            fs::rename(Utf8Path(TemporaryPath(file.path)), Utf8Path(file.path));
        }
    } catch (const fs::filesystem_error& e) {
        RemoveTemporaries(files);
        throw std::runtime_error(Utf8Name(e.path1()) + ": " + e.code().message());
    } catch (...) {
        RemoveTemporaries(files);
        throw;
    }
}

}  // namespace fxhost
