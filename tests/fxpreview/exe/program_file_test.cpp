// fxpreview.exe as Windows reads its program file when it starts it: a window program (no
// console of its own), and a manifest that declares it DPI-aware per monitor, so that 1:1
// is one display pixel per screen pixel on a scaled display. FXPREVIEW_EXE names the file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::wstring ProgramPath() {
    const wchar_t* path = _wgetenv(L"FXPREVIEW_EXE");
    return path ? path : L"";
}

TEST(ProgramFile, IsAWindowProgram) {
    HMODULE image = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr) << "cannot open FXPREVIEW_EXE";
    // An image resource maps the file's headers as they are: the NT headers follow the DOS
    // header's pointer (the low bits of the handle mark the mapping's kind).
    const auto* base =
        reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(image) & ~ULONG_PTR{3});
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    EXPECT_EQ(nt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
    FreeLibrary(image);
}

TEST(ProgramFile, DeclaresPerMonitorDpiAwareness) {
    HMODULE image = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr) << "cannot open FXPREVIEW_EXE";
    HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr) << "no manifest (resource 1 of type 24)";
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(image, found)));
    const std::string manifest(bytes, SizeofResource(image, found));
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
    FreeLibrary(image);
}

}  // namespace
