/*
 * Writes outputs under a .part name and renames the set afterwards, so the writing is over before
 * a target changes. CommitOutputFiles does it in one call; WritePartFile for each file, then
 * RenamePartFiles, does it in steps. Both ways refuse a name with a NUL before using it.
 */
#include "output_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "nul_in_name.h"
#include "utf8_path.h"

namespace fxhost {

namespace {

namespace fs = std::filesystem;

// The system would see a name cut at its NUL, which no check before saw: such a name is
// refused before any call that writes, renames or removes.
void RefuseNul(const std::string& path) {
    if (const auto nul = NulPosition(path)) {
        throw std::runtime_error(NulMessage("the output name", *nul) + ": nothing written");
    }
}

void RefuseNuls(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) RefuseNul(path);
}

void WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(Utf8Path(path), std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closed here, not by the destructor, which would hide a failure to flush the last bytes.
    if (out) out.close();
    if (!out) throw std::runtime_error(path + ": cannot write: " + std::strerror(errno));
}

std::vector<std::string> PathsOf(const std::vector<OutputFile>& files) {
    std::vector<std::string> paths;
    for (const OutputFile& file : files) paths.push_back(file.path);
    return paths;
}

}  // namespace

std::string PartPath(const std::string& path) {
    return path + ".part";
}

void WritePartFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    RefuseNul(path);
    WriteWhole(PartPath(path), bytes);
}

void RemovePartFiles(const std::vector<std::string>& paths) {
    std::error_code ignored;
    for (const std::string& path : paths) {
        // A name with a NUL is skipped: the system would see it end there, without .part, and
        // remove some other file. Errors are ignored, since a part file may not exist.
        if (!NulPosition(path)) fs::remove(Utf8Path(PartPath(path)), ignored);
    }
}

void RenamePartFiles(const std::vector<std::string>& paths) {
    RefuseNuls(paths);
    try {
        for (const std::string& path : paths) fs::rename(Utf8Path(PartPath(path)), Utf8Path(path));
    } catch (const fs::filesystem_error& e) {
        RemovePartFiles(paths);
        throw std::runtime_error(Utf8Name(e.path1()) + ": " + e.code().message());
    }
}

void CommitOutputFiles(const std::vector<OutputFile>& files) {
    // The names are checked as a set, so a bad last one is found before the first directory is
    // made.
    RefuseNuls(PathsOf(files));
    try {
        for (const OutputFile& file : files) {
            const fs::path parent = Utf8Path(file.path).parent_path();
            if (!parent.empty()) fs::create_directories(parent);
            WritePartFile(file.path, file.bytes);
        }
    } catch (const fs::filesystem_error& e) {
        // Failures from creating directories are reworded here as name and reason; WritePartFile's
        // own std::runtime_error reaches the catch below and passes on unchanged.
        RemovePartFiles(PathsOf(files));
        throw std::runtime_error(Utf8Name(e.path1()) + ": " + e.code().message());
    } catch (...) {
        RemovePartFiles(PathsOf(files));
        throw;
    }
    RenamePartFiles(PathsOf(files));
}

}  // namespace fxhost
