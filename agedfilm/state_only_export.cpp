// The entry point a page's build adds beside the exported ones (never a library's export):
// a paint's changes to the state without its pixel work.
#include "film_controller.h"
#include "film_instance.h"
#include "plugin_abi.h"

extern "C" void FX_CALL DrawStateOnly() {
    agedfilm::DrawStateOnly(agedfilm::TheFilmState());
}
