// The start from inside a zip on Windows: the program's folder is an unpacker's folder under
// the temporary folder (zip_view_folder.h), and the kit's DLLs are not beside the program.
//
// For tests, FXPREVIEW_MESSAGE_BOX_FILE names a file (a new one: it is never written through
// an existing file) that receives the message box's title and text instead of the box, so
// that a run under test never waits for a click.
#include <windows.h>

#include <cstdio>
#include <string>

#include "plugin_loader.h"
#include "utf16_names.h"
#include "zip_view_folder.h"
#include "zip_view_start.h"

namespace fxhost {

namespace {

constexpr const wchar_t* kKitDlls[] = {L"fallpetal.dll", L"agedfilm.dll"};
constexpr wchar_t kTitle[] = L"fxpreview";

std::wstring LongForm(const std::wstring& path) {
    std::wstring full(GetLongPathNameW(path.c_str(), nullptr, 0), L'\0');
    const DWORD length =
        full.empty() ? 0
                     : GetLongPathNameW(path.c_str(), full.data(), static_cast<DWORD>(full.size()));
    if (length == 0 || length >= full.size()) return path;
    full.resize(length);
    return full;
}

std::wstring ProgramFolder() {
    const std::string folder = ExecutableDirectory();
    return folder == "." ? std::wstring() : LongForm(Utf16FromUtf8(folder));
}

std::string TempFolder() {
    wchar_t temp[MAX_PATH + 2];
    const DWORD length = GetTempPathW(MAX_PATH + 2, temp);
    if (length == 0 || length > MAX_PATH + 1) return {};
    return Utf8FromUtf16(LongForm(std::wstring(temp, length)));
}

bool IsFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The message box, or for tests its title and text in the file the environment names.
void ShowMessageBox(const std::wstring& text) {
    const DWORD length = GetEnvironmentVariableW(L"FXPREVIEW_MESSAGE_BOX_FILE", nullptr, 0);
    if (length == 0) {
        MessageBoxW(nullptr, text.c_str(), kTitle, MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
        return;
    }
    std::wstring path(length, L'\0');
    path.resize(GetEnvironmentVariableW(L"FXPREVIEW_MESSAGE_BOX_FILE", path.data(), length));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string bytes = Utf8FromUtf16(std::wstring(kTitle) + L"\n" + text + L"\n");
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

bool StartedFromInsideZip(const std::vector<std::string>& arguments) {
    const bool asExplorerStarts =
        arguments.empty() || (arguments.size() == 1 && !arguments[0].starts_with("-"));
    if (!asExplorerStarts) return false;
    const std::wstring folder = ProgramFolder();
    if (folder.empty()) return false;
    std::wstring missing;
    for (const wchar_t* dll : kKitDlls) {
        if (IsFile(folder + L"\\" + dll)) continue;
        missing += (missing.empty() ? L"" : L" and ") + std::wstring(dll);
    }
    if (missing.empty() || !IsInUnpackingFolder(Utf8FromUtf16(folder), TempFolder())) return false;
    const std::wstring problem =
        L"fxpreview.exe was started from inside the zip file, without " + missing + L" beside it.";
    const std::wstring advice =
        L"Extract all files from the zip first (right-click the zip file, then \"Extract "
        L"All...\"), then start fxpreview.exe from the extracted folder.";
    std::fprintf(stderr, "fxpreview: %s %s\n", Utf8FromUtf16(problem).c_str(),
                 Utf8FromUtf16(advice).c_str());
    std::fflush(stderr);
    ShowMessageBox(problem + L"\n\n" + advice);
    return true;
}

}  // namespace fxhost
