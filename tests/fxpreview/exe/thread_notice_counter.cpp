// A DLL that counts the notices Windows gives it of threads starting and ending while it is
// loaded, as every DLL (fallpetal among them) hears them.
#include <windows.h>

namespace {

volatile LONG threadNotices = 0;

}  // namespace

extern "C" __declspec(dllexport) LONG ThreadNotices() {
    return threadNotices;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_THREAD_ATTACH || reason == DLL_THREAD_DETACH) {
        InterlockedIncrement(&threadNotices);
    }
    return TRUE;
}
