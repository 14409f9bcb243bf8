// The DLL's load notification: every process and thread attach and detach.
#include <windows.h>

#include "platform.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    return platform::LoadNotification(module, reason, reserved);
}
