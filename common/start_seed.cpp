/*
 * Asks the host first, so that its answer, even 0, takes precedence over the stack position.
 */
#include "start_seed.h"

#include "platform.h"
#include "plugin_abi.h"
#include "stack_seed.h"

uint32_t StartSeed() {
    void* module = platform::HostModule();
    if (auto seed = reinterpret_cast<SeedService>(platform::FindHostService(module, kSeedName))) {
        return seed();
    }
    return StackPositionSeed();
}
