// UTF-8 text made UTF-16 for the wide Windows calls that show it (titles, messages).
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>

namespace fxhost {

inline std::wstring WideFromUtf8(const std::string& utf8) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                        length);
    return wide;
}

}  // namespace fxhost
