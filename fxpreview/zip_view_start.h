// A start from inside a zip file: Explorer's zip view (and other unpackers' "open") unpacks
// only the program that was double-clicked into a temporary folder, leaving the plug-ins
// behind in the zip. The program sees this before anything else and says how to start it.
#pragma once

#include <string>
#include <vector>

namespace fxhost {

// True when the program, started as Explorer starts it (no arguments, or a scene path alone),
// runs from a temporary unpacking folder without the kit's DLLs beside it. It has then said,
// on standard error and in a message box, to extract all files first. Always false where
// programs are not started from a zip (POSIX).
bool StartedFromInsideZip(const std::vector<std::string>& arguments);

}  // namespace fxhost
