// The folders an unpacker makes for a file opened from inside an archive, told from the
// temporary folder itself and from folders elsewhere.
#include "zip_view_folder.h"

#include <gtest/gtest.h>

namespace {

constexpr char kTemp[] = R"(C:\Users\Élodie\AppData\Local\Temp\)";

struct FolderCase {
    const char* folder;
    bool unpacking;
};

class UnpackingFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(UnpackingFolders, AreToldByTheirPlaceAndName) {
    EXPECT_EQ(fxhost::IsInUnpackingFolder(GetParam().folder, kTemp), GetParam().unpacking)
        << GetParam().folder;
}

INSTANTIATE_TEST_SUITE_P(
    ZipViewFolder, UnpackingFolders,
    ::testing::Values(
        // Explorer's zip view, with the kit's own folder inside the zip, or without one.
        FolderCase{
            R"(C:\Users\Élodie\AppData\Local\Temp\Temp1_fx-kit-win32-1.2.1.zip\fx-kit-win32-1.2.1)",
            true},
        FolderCase{R"(C:\Users\Élodie\AppData\Local\Temp\Temp3_ゲーム 素材.zip)", true},
        // Letters in either case, either separator, a trailing one.
        FolderCase{R"(c:\users\Élodie\appdata\local\temp\TEMP1_KIT.ZIP\kit\)", true},
        FolderCase{"C:/Users/Élodie/AppData/Local/Temp/Temp1_kit.zip/kit", true},
        // 7-Zip's and WinRAR's folders for an opened file.
        FolderCase{R"(C:\Users\Élodie\AppData\Local\Temp\7zO4C1A2B3D\fx-kit-win32-1.2.1)", true},
        FolderCase{R"(C:\Users\Élodie\AppData\Local\Temp\Rar$EXa1234.5678\fx-kit-win32-1.2.1)",
                   true},
        // A kit extracted into the temporary folder, or anywhere else, is a kit.
        FolderCase{R"(C:\Users\Élodie\AppData\Local\Temp\fx-kit-win32-1.2.1)", false},
        FolderCase{R"(C:\Users\Élodie\AppData\Local\Temp)", false},
        FolderCase{R"(C:\Games\Temp1_kit.zip\fx-kit-win32-1.2.1)", false},
        FolderCase{R"(D:\ゲーム 素材 café\fx-kit-win32-1.2.1)", false},
        // A folder whose name only begins like the temporary folder's is not in it.
        FolderCase{R"(C:\Users\Élodie\AppData\Local\Temporary\Temp1_kit.zip\kit)", false},
        // A name that only starts or only ends like Explorer's.
        FolderCase{R"(C:\Users\Élodie\AppData\Local\Temp\Templates\kit)", false},
        FolderCase{R"(C:\Users\Élodie\AppData\Local\Temp\kit.zip\kit)", false}));

TEST(ZipViewFolder, NoTemporaryFolderMeansNoUnpackingFolder) {
    EXPECT_FALSE(fxhost::IsInUnpackingFolder(R"(C:\Temp1_kit.zip\kit)", ""));
    EXPECT_FALSE(fxhost::IsInUnpackingFolder("", kTemp));
}

}  // namespace
