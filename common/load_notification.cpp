/*
 * Drops its three arguments, so OnLoadNotification cannot tell attach from detach.
 */
#include "platform.h"

namespace platform {

int32_t LoadNotification(void*, uint32_t, void*) {
    OnLoadNotification();
    return 1;
}

}  // namespace platform
