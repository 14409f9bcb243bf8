// POSIX platform layer: the host's services are symbols exported by the main executable;
// pages and the report come from platform_libc.cpp.
#include <dlfcn.h>

#include "platform.h"

namespace platform {

void* HostModule() {
    return dlopen(nullptr, RTLD_LAZY);
}

void* FindHostService(void* module, const char* name) {
    return module ? dlsym(module, name) : nullptr;
}

}  // namespace platform
