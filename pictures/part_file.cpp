#include "part_file.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "nul_in_name.h"

namespace fxhost {

namespace {

// Names tried before giving up: another process taking a fresh random name is rare, so
// running out of them means something creates every name tried.
constexpr int kNamesTried = 16;

// ".<process>-<random>.part", the process's number and a random number in 8 hex digits
// each, so that the name is always as long (kPartSuffixBytes).
std::string FreshSuffix() {
    // The clock besides the system's random numbers: where those are weak, two runs started
    // at once still differ.
    static thread_local std::mt19937_64 random{
        std::random_device{}() ^ (uint64_t(std::random_device{}()) << 32) ^
        uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())};
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%08llx-%08llx.part",
                  static_cast<unsigned long long>(ProcessNumber() & 0xFFFFFFFFu),
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFu));
    return suffix;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return {};
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string CannotWriteMessage(const std::string& target, const std::string& reason) {
    const std::string folder = FolderOf(target);
    return "cannot write '" + target + "' " +
           (folder.empty() ? std::string("in the current folder") : "in folder '" + folder + "'") +
           ": " + reason;
}

std::optional<ExclusiveFile> CreatePartFile(const std::string& target, std::string& partName,
                                            ExclusiveFile::Failure& failure) {
    if (const auto nul = NulPosition(target)) {
        throw std::runtime_error(NulMessage("the output name", *nul) + ": nothing written");
    }
    for (int attempt = 0; attempt < kNamesTried; ++attempt) {
        partName = target + FreshSuffix();
        std::optional<ExclusiveFile> file = ExclusiveFile::Create(partName, failure);
        if (file || !failure.taken) return file;
    }
    return std::nullopt;
}

namespace {

std::optional<ExclusiveFile> CreateOrThrow(const std::string& target, std::string& partName) {
    ExclusiveFile::Failure failure;
    std::optional<ExclusiveFile> file = CreatePartFile(target, partName, failure);
    if (!file) throw std::runtime_error(CannotWriteMessage(target, failure.reason));
    return file;
}

}  // namespace

PartFile::PartFile(std::string target)
    : target_(std::move(target)), file_(CreateOrThrow(target_, partName_)) {}

bool PartFile::Fail(const std::string& reason) {
    if (failure_.empty()) failure_ = CannotWriteMessage(target_, reason);
    return false;
}

bool PartFile::Append(const uint8_t* bytes, size_t count) {
    if (failed() || completed_) return false;
    std::string reason;
    if (!file_->Append(bytes, count, reason)) return Fail(reason);
    size_ += count;
    return true;
}

bool PartFile::Overwrite(uint64_t offset, const uint8_t* bytes, size_t count) {
    if (failed() || completed_) return false;
    if (offset > size_ || count > size_ - offset) return Fail("a write past the file's end");
    std::string reason;
    return file_->WriteAt(offset, bytes, count, reason) || Fail(reason);
}

bool PartFile::Complete() {
    if (failed()) return false;
    if (completed_) return true;
    completed_ = true;
    std::string reason;
    return file_->Complete(reason) || Fail(reason);
}

void PartFile::Commit() {
    std::string reason;
    if (Complete() && !file_->RenameTo(target_, reason)) Fail(reason);
    if (failed()) throw std::runtime_error(failure_);
}

}  // namespace fxhost
