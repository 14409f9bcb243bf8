/*
 * Pairs the Windows copy form with ResolvePicturePath as the printer's options.
 */
#include "script_form.h"

namespace fxhost {

ScriptOptions PreviewScriptOptions() {
    return ScriptOptions{CopyForm::windows, ResolvePicturePath};
}

}  // namespace fxhost
