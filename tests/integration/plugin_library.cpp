/*
 * Each entry pointer is looked up afresh through Find, so running this with a null handle_ clears
 * all five.
 */
#include "plugin_library.h"

void PluginLibrary::ResolveEntries() {
    initialize = reinterpret_cast<InitializeEntry>(Find(kInitializeName));
    finalize = reinterpret_cast<FinalizeEntry>(Find(kFinalizeName));
    timer = reinterpret_cast<TimerEntry>(Find(kTimerName));
    draw = reinterpret_cast<DrawEntry>(Find(kDrawName));
    message = reinterpret_cast<MessageEntry>(Find(kMessageName));
}
