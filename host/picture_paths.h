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

}  // namespace fxhost
