/*
 * Tells by text alone whether a folder lies in an unpacker's folder: both paths take one form,
 * then each folder name below the temporary folder is tested.
 */
#include "zip_view_folder.h"

#include <algorithm>

namespace fxhost {

namespace {

// Lower-case ASCII letters and "\" for "/", ending in one "\".
std::string Comparable(std::string path) {
    for (char& c : path) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '/') c = '\\';
    }
    while (!path.empty() && path.back() == '\\') path.pop_back();
    // The closing "\" keeps "c:\temp" from matching "c:\temp2", and lets the search loop find the
    // last name too.
    return path + '\\';
}

bool IsUnpackingFolderName(const std::string& name) {
    const bool explorer = name.starts_with("temp") && name.ends_with(".zip");
    return explorer || name.starts_with("7zo") || name.starts_with("rar$");
}

}  // namespace

bool IsInUnpackingFolder(const std::string& folder, const std::string& tempFolder) {
    const std::string root = Comparable(tempFolder);
    const std::string path = Comparable(folder);
    // An empty tempFolder has become a lone "\", too short to count as a root.
    if (root.size() < 2 || !path.starts_with(root)) return false;
    for (size_t start = root.size(), end; (end = path.find('\\', start)) != std::string::npos;
         start = end + 1) {
        if (IsUnpackingFolderName(path.substr(start, end - start))) return true;
    }
    return false;
}

}  // namespace fxhost
