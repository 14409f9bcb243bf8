// The plug-ins' only face of the operating system. One implementation file per platform;
// nothing else in the plug-ins includes a platform header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The module of the executable that started the process: the host engine.
void* HostModule();

// An exported function of that module by its exact, case-sensitive name; null if absent.
void* FindHostService(void* module, const char* name);

// One block of committed, readable and writable pages; null on failure or for 0 bytes.
void* AllocatePages(size_t bytes);

// Gives back a block from AllocatePages with the size it was asked for; non-zero on success.
int32_t ReleasePages(void* block, size_t bytes);

// A steady clock in nanoseconds, for timing the plug-ins' own work; its zero is arbitrary.
int64_t MonotonicNanoseconds();

// Writes "s|%d,%d,%d,%d,%d" and a NUL into out, which holds at least 62 bytes.
void FormatSettingsReport(char* out, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);

// The library's load notification: called by the platform with the module, the reason and
// a reserved value whenever the process or a thread attaches or detaches. It calls the
// plug-in's OnLoadNotification and answers 1 for every reason.
int32_t LoadNotification(void* module, uint32_t reason, void* reserved);

}  // namespace platform

// Defined by each plug-in: what it does on every load notification.
void OnLoadNotification();
