// The C face a web page drives: one stage (screen, background, sprites, named pictures) with
// the plug-in linked into this module, the reference host's own services behind it, and the
// frame read back for a canvas. Every call checks its arguments and answers a status; the
// message of the last failure is kept for fx_last_error. Nothing a caller passes can make the
// face read or write outside the buffers it is given or owns.
//
// Pixels the page hands over are either RGBA (4 bytes a pixel, red first) or BGR (3 bytes a
// pixel, blue first), top row first, rows without gaps; byteCount is the size of the buffer
// the page filled, checked against width x height x bytes per pixel. Texts are passed with
// their byte count and need no terminating zero. Every buffer must lie wholly in the module's
// memory (FX_BAD_BUFFER otherwise); blocks from fx_alloc always do.
//
// The modules (built by the wasm preset, see docs/host-interface.md): build/wasm/bin/
// fallpetal.js + fallpetal.wasm with the factory createFallpetalModule, agedfilm.js +
// agedfilm.wasm with createAgedfilmModule, and fallpetal-single.js, agedfilm-single.js with
// the module inlined. Each instance is one stage with one plug-in; two plug-ins on one screen
// are two instances, the frame handed from one to the next with fx_frame_bgr and
// fx_frame_write between their fx_draw calls. The module's memory may grow during any call:
// take Module.HEAPU8 afresh after each call instead of keeping a view.
//
// A call that traps (a fault inside the plug-in or the host) throws in JavaScript and never
// returns; the next call sees that the one before never finished and answers FX_TRAPPED, as
// does every call after it. The plug-in's static state cannot be trusted then: drop the
// instance (keep no reference to it or to its HEAPU8; it is collected with its memory, under
// Node.js too, since the glue adds no process listeners) and make a new one with the factory,
// then load the settings into it.
//
// Beyond the plug-in's own entry points, the face has what a page needs that a game does not:
// fx_draw_state_only, a paint's state changes without its pixel work, for reaching a late
// tick quickly, and fx_print_script, the previewer's game-script printer over a scene text.
// Neither is in the plug-in libraries a game loads.
//
// Memory running out during a call (the module's memory is at most 2 GB) is answered, never a
// trap: the call answers FX_NO_MEMORY with fx_last_error naming it, leaves the stage as it was
// (fx_create leaves no stage), and the instance stays usable once memory is freed.
#pragma once

#include <cstdint>

extern "C" {

// Status of every call: 0 is success, the others name what was wrong.
enum FxStatus : int32_t {
    FX_OK = 0,
    FX_BAD_SIZE = 1,      // a size outside 2..8192 (screen) or 1..8192 (picture)
    FX_BAD_BUFFER = 2,    // a null buffer, or one shorter than the size asks for
    FX_BAD_ARGUMENT = 3,  // any other argument out of its range (format, cells, name)
    FX_NO_STAGE = 4,      // the call needs a stage and none was created
    FX_NO_MEMORY = 5,     // memory ran out during the call; the stage is as it was
    FX_NOT_STARTED = 6,   // Timer, Draw or Message before fx_initialize
    FX_TRAPPED = 7,       // an earlier call trapped; create a new module instance
};

enum FxPixelFormat : int32_t { FX_RGBA = 0, FX_BGR = 1 };

// Blocks in this module's memory for the pixels and texts the page passes. fx_alloc answers
// null (reason in fx_last_error) for fewer than 1 byte or when memory runs out; fx_free of
// null does nothing, and of a block fx_alloc did not give (or gave and took back) frees
// nothing and keeps FX_BAD_BUFFER's message in fx_last_error. When they succeed they leave
// fx_last_error as it was, so that a call's message can be read after freeing its buffers.
uint8_t* fx_alloc(int32_t byteCount);
void fx_free(uint8_t* block);

// The message of the last failed call ("" after a success), NUL-terminated, owned here.
const char* fx_last_error();

// The plug-in linked into this module: "fallpetal" or "agedfilm".
const char* fx_plugin_name();

// A new stage of width x height (2..8192 each): Finalize the plug-in if it was started,
// forget every sprite, picture and the background (a black screen, and a black frame), and
// set the host's screen size, which the plug-in reads at fx_initialize. The seed set with
// fx_set_seed stays. The plug-in's static state stays too, as in a game that initialises a
// loaded plug-in again: its settings hold until the next commands change them (fallpetal's
// Finalize has given back its pictures and petals). For a plug-in as fresh as a first load,
// make a new instance with the factory.
int32_t fx_create(int32_t width, int32_t height);

// The background, scaled to the screen by the host's own resize, as the previewer does.
int32_t fx_set_background(const uint8_t* pixels, int32_t byteCount, int32_t width, int32_t height,
                          int32_t format);
// A flat background of 0xRRGGBB.
int32_t fx_set_background_color(uint32_t rgb);
// How the next background picture (fx_set_background, fx_set_background_builtin) is placed on
// the screen, as the previewer's scene line "background stretch|fit|fill NAME" places it:
// 0 stretched over the whole screen, 1 whole with its proportions between black bars, 2
// covering the screen with its proportions, the overhang cut off. fx_create sets 0 again.
int32_t fx_set_background_fit(int32_t fit);
// A built-in picture as the background, by the previewer's name without "builtin:"
// ("landscape").
int32_t fx_set_background_builtin(const char* name, int32_t nameBytes);

// Host sprite `number` (any int32): a sheet of `cells` cells side by side (1..width).
int32_t fx_add_sprite(int32_t number, const uint8_t* pixels, int32_t byteCount, int32_t width,
                      int32_t height, int32_t format, int32_t cells);
// A built-in sheet as host sprite `number` ("petal-large", "dust", ...), drawn with `cells`
// cells (1..8192). Names are 1..1024 bytes without a NUL.
int32_t fx_add_sprite_builtin(int32_t number, const char* name, int32_t nameBytes, int32_t cells);

// A picture that AllocDIB finds under `name` (exactly as the plug-in's "i" command names
// it); replaces a picture of the same name. Built-in names ("builtin:petal-large") are
// found without being added, drawn with 12 cells (name 12 cells in "i"). Pictures stay
// with the stage until the next fx_create.
int32_t fx_add_picture(const char* name, int32_t nameBytes, const uint8_t* pixels,
                       int32_t byteCount, int32_t width, int32_t height, int32_t format);

// The seed the host's seed service (FxPreviewSeed) answers from the next fx_initialize on;
// it holds across fx_create. Without it the service answers the stack position, which in
// WebAssembly is the same on every run.
int32_t fx_set_seed(uint32_t seed);

// The plug-in's entry points, as the engine calls them. fx_initialize first delivers the
// library's attach notification again, as a fresh load would (fallpetal seeds there), then
// calls Initialize with the decimal text of argument and keeps its answer for fx_result.
int32_t fx_initialize(int32_t argument);
// Message with a writable NUL-terminated copy of the command (0..65536 bytes; like any C
// text it ends at a NUL within them); its result integer and answer text are kept for
// fx_result and fx_result_text until the next call that answers one. Before the call the
// result is 0 and the text empty, so a command without an answer leaves them so.
int32_t fx_message(const char* command, int32_t commandBytes);
int32_t fx_result();
const char* fx_result_text();
int32_t fx_timer();  // Timer; its answer is kept for fx_result
// Draw with a full-screen rectangle onto the frame. The frame is set first from the
// background (fx_frame_from_background) or from another module's frame (fx_frame_write);
// otherwise Draw paints over the frame as the last call left it.
int32_t fx_frame_from_background();
// byteCount at least the frame's size (fx_frame_bytes); the bytes beyond it are not read.
int32_t fx_frame_write(const uint8_t* bgr, int32_t byteCount);  // the frame layout below
int32_t fx_draw();
// The changes to the plug-in's state that fx_draw would make, without the pixel work: the
// frame is left as it is, and no sprite is drawn. Checks what fx_draw checks. After k of them
// and one fx_draw, the frame is the one k + 1 fx_draw calls (with the same fx_timer and
// fx_message calls between them) would have painted, byte for byte, provided the frame is set
// before the last one as it would have been before each (fx_frame_from_background). For
// agedfilm this is Draw's own steps with the pixel work left out (its random draws, the replay
// point, the frame count, the scratches); fallpetal's Draw changes nothing that it carries
// from one paint to the next, so there the call only checks. The way to reach a late tick
// quickly: fx_timer and fx_draw_state_only for each paint before it, one fx_draw at it.
// Only the page's modules have it, never the plug-in libraries a game loads.
int32_t fx_draw_state_only();

// The frame as Draw sees it: BGR, rows 3 x width bytes without gaps, bottom row first; null
// and 0 without a stage or after a trap.
const uint8_t* fx_frame_bgr();
int32_t fx_frame_bytes();
// The frame converted for a canvas (RGBA, alpha 255, top row first), in a block owned here
// that stays valid until the next fx_create; null without a stage.
const uint8_t* fx_frame_rgba();

// The plug-ins' own decimal reader over a command text: the command letter's arguments read
// with ReadInt from character 2 on, up to maxValues (0..1024) values into values; answers how
// many values were read before the text was exhausted, the read that met its end included
// ("s,1,2" gives 2, "s," gives 1 (a 0), "p" gives 0), or a negative FxStatus.
int32_t fx_read_arguments(const char* command, int32_t commandBytes, int32_t* values,
                          int32_t maxValues);

// The command checker the previewer uses: what the plug-in `plugin` ("fallpetal" or
// "agedfilm", 1..1024 bytes) would make of `command` (0..65536 bytes, passed as they are: a
// NUL among them is reported, since the plug-in's text ends there), without sending it or
// needing a stage; on a stage, a sprite number the command uses that none of the stage's
// sprites has is a finding too. Answers the number of findings, 0 for a command taken as
// meant, or a negative FxStatus (-FX_BAD_ARGUMENT for another plug-in name). fx_check_text
// then holds the findings, one line each in the order of the command's text, separated by
// "\n" (no "\n" after the last), printable ASCII and valid UTF-8, control characters and
// other bytes as \xNN; "" after a failure. It stays until the next fx_check_command.
int32_t fx_check_command(const char* plugin, int32_t pluginBytes, const char* command,
                         int32_t commandBytes);
const char* fx_check_text();

// The game script of a scene, printed by the previewer's own printer: byte for byte what
// `fxpreview --print-script --copy-hints cmd studio.scene` prints for sceneText saved as
// studio.scene (the name of the page's scene export) in the current folder, with the
// previewer's pictures beside it. sceneText is 0..64 MiB in the previewer's scene format
// (docs/preview.md), UTF-8. Answers FX_OK and keeps the script for fx_script_text, or, for a
// scene the previewer would refuse, FX_BAD_ARGUMENT with the previewer's message
// ("studio.scene:4: unknown keyword 'tics'") in fx_last_error. Needs no stage. A page has no
// files: each picture is hinted under the name the scene gives it, as the previewer hints a
// picture it finds under that very name (the page's export names its pictures so).
int32_t fx_print_script(const char* sceneText, int32_t sceneBytes);

// How the copy hints are written: cmd's copy and mkdir with backslashes (what fxpreview.exe
// prints), or a POSIX shell's cp and mkdir -p (what fxpreview on Linux prints).
enum FxCopyHints : int32_t { FX_COPY_CMD = 0, FX_COPY_SH = 1 };

// The same for the scene file `name` (1..1024 bytes, as given to fxpreview: its folder is
// where the hints copy from) and either form of copy hints.
int32_t fx_print_named_script(const char* name, int32_t nameBytes, const char* sceneText,
                              int32_t sceneBytes, int32_t copyHints);

// The last printed script, NUL-terminated (a scene text with a NUL is refused first); "" after
// a failure. It stays until the next fx_print_script or fx_print_named_script.
const char* fx_script_text();

}  // extern "C"
