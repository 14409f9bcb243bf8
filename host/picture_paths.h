// Where a picture named by a scene line or by a plug-in's AllocDIB call is opened from. Scenes
// and game scripts are written on Windows, so names are taken as Windows takes them: a
// backslash separates directories, and a name that does not exist as written is looked up
// ignoring case, as the Windows file system would find it.
#pragma once

#include <string>

namespace fxhost {

struct PicturePath {
    std::string path;                // the path to open, relative names joined to the directory
    bool foundIgnoringCase = false;  // path differs from the name as written only in case
};

// Resolves name against directory ("" for the current one); absolute names ignore it. Each
// component that does not exist as written is matched against its directory's entries
// ignoring ASCII case (the first in byte order when several match); "." and ".." are taken
// as written, so the lookup reaches no file that the name as written could not. A name that
// matches nothing comes back as written, joined to the directory.
PicturePath ResolvePicturePath(const std::string& directory, const std::string& name);

// The directory a scene file's relative picture names are opened from: the file's parent as
// this system spells paths ("" for a bare file name, which is in the current directory). On
// Windows a backslash and a slash both separate, and a drive (C:\, C:) or a share
// (\\host\share\) stays the start of the directory.
std::string DirectoryOfFile(const std::string& path);

}  // namespace fxhost
