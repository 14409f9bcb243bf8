// The shared library's load notification on POSIX, where there are no thread notifications:
// the constructor and destructor stand in for process attach and detach.
#include "platform.h"

__attribute__((constructor)) static void LibraryAttached() {
    platform::LoadNotification(nullptr, 1, nullptr);
}

__attribute__((destructor)) static void LibraryDetached() {
    platform::LoadNotification(nullptr, 0, nullptr);
}
