/*
 * Parses a scene's text and prints the resulting scene as a script, answering an unknown copy-hint
 * value or a SceneError as FX_BAD_ARGUMENT.
 */
#include "page_script.h"

#include "scene.h"
#include "script_printer.h"

namespace fxhost {

Outcome PrintSceneScript(const std::string& name, const std::string& sceneText, int32_t copyHints,
                         std::string& script) {
    if (copyHints != FX_COPY_CMD && copyHints != FX_COPY_SH) {
        return Outcome{FX_BAD_ARGUMENT, "copy hints " + std::to_string(copyHints) +
                                            ": FX_COPY_CMD (0) or FX_COPY_SH (1)"};
    }
    const CopyForm form = copyHints == FX_COPY_CMD ? CopyForm::windows : CopyForm::posix;
    try {
        // The assignment comes last, so a SceneError from either step leaves script as the caller
        // had it.
        script = PrintScript(ParseScene(sceneText, name), ScriptOptions{form, PictureAsWritten});
    } catch (const SceneError& error) {
        return Outcome{FX_BAD_ARGUMENT, error.what()};
    }
    return Ok();
}

}  // namespace fxhost
