// The C face a web page drives: one stage (screen, background, sprites, named pictures) with
// the plug-in linked into this module, the reference host's own services behind it, and the
// frame read back for a canvas. Every call checks its arguments and answers a status; the
// message of the last failure is kept for fx_last_error. Nothing a caller passes can make the
// face read or write outside the buffers it is given or owns.
//
// Pixels the page hands over are either RGBA (4 bytes a pixel, red first) or BGR (3 bytes a
// pixel, blue first), top row first, rows without gaps; byteCount is the size of the buffer
// the page filled, checked against width x height x bytes per pixel. Texts are passed with
// their byte count and need no terminating zero.
#pragma once

#include <cstdint>

extern "C" {

// Status of every call: 0 is success, the others name what was wrong.
enum FxStatus : int32_t {
    FX_OK = 0,
    FX_BAD_SIZE = 1,       // a size outside 2..8192 (screen) or 1..8192 (picture)
    FX_BAD_BUFFER = 2,     // a null buffer, or one shorter than the size asks for
    FX_BAD_ARGUMENT = 3,   // any other argument out of its range (format, cells, name)
    FX_NO_STAGE = 4,       // the call needs a stage and none was created
    FX_NO_MEMORY = 5,      // the pictures or the frame did not fit in memory
    FX_NOT_STARTED = 6,    // Timer, Draw or Message before fx_initialize
    FX_TRAPPED = 7,        // an earlier call trapped; create a new module instance
};

enum FxPixelFormat : int32_t { FX_RGBA = 0, FX_BGR = 1 };

// Blocks in this module's memory for the pixels and texts the page passes.
uint8_t* fx_alloc(int32_t byteCount);
void fx_free(uint8_t* block);

// The message of the last failed call ("" after a success), NUL-terminated, owned here.
const char* fx_last_error();

// The plug-in linked into this module: "fallpetal" or "agedfilm".
const char* fx_plugin_name();

// A new stage of width x height (2..8192 each): Finalize and drop the plug-in's state if it
// was started, forget every sprite, picture and the background (a black screen), and set
// the host's screen size, which the plug-in reads at fx_initialize.
int32_t fx_create(int32_t width, int32_t height);

// The background, scaled to the screen by the host's own resize, as the previewer does.
int32_t fx_set_background(const uint8_t* pixels, int32_t byteCount, int32_t width,
                          int32_t height, int32_t format);
// A flat background of 0xRRGGBB.
int32_t fx_set_background_color(uint32_t rgb);
// A built-in picture as the background, by the previewer's name without "builtin:"
// ("landscape").
int32_t fx_set_background_builtin(const char* name, int32_t nameBytes);

// Host sprite `number` (any int32): a sheet of `cells` cells side by side (1..width).
int32_t fx_add_sprite(int32_t number, const uint8_t* pixels, int32_t byteCount, int32_t width,
                      int32_t height, int32_t format, int32_t cells);
// A built-in sheet as host sprite `number` ("petal-large", "dust", ...).
int32_t fx_add_sprite_builtin(int32_t number, const char* name, int32_t nameBytes,
                              int32_t cells);

// A picture that AllocDIB finds under `name` (exactly as the plug-in's "i" command names
// it); replaces a picture of the same name. Built-in names ("builtin:petal-large") are
// found without being added.
int32_t fx_add_picture(const char* name, int32_t nameBytes, const uint8_t* pixels,
                       int32_t byteCount, int32_t width, int32_t height, int32_t format);

// The seed the host's seed service answers from the next fx_initialize on.
int32_t fx_set_seed(uint32_t seed);

// The plug-in's entry points, as the engine calls them.
int32_t fx_initialize(int32_t argument);  // Initialize with the decimal text of argument
// Message with a writable NUL-terminated copy of the command; its result integer and answer
// text are kept for fx_result and fx_result_text until the next fx_message.
int32_t fx_message(const char* command, int32_t commandBytes);
int32_t fx_result();
const char* fx_result_text();
int32_t fx_timer();  // Timer; its answer is kept for fx_result
// Draw with a full-screen rectangle onto the frame. The frame is set first from the
// background (fx_frame_from_background) or from another module's frame (fx_frame_write).
int32_t fx_frame_from_background();
int32_t fx_frame_write(const uint8_t* bgr, int32_t byteCount);  // the frame layout below
int32_t fx_draw();

// The frame as Draw sees it: BGR, rows 3 x width bytes without gaps, bottom row first.
const uint8_t* fx_frame_bgr();
int32_t fx_frame_bytes();
// The frame converted for a canvas (RGBA, alpha 255, top row first), in a block owned here
// that stays valid until the next fx_create; null without a stage.
const uint8_t* fx_frame_rgba();

// The plug-ins' own decimal reader over a command text: the command letter's arguments read
// with ReadInt from character 2 on, up to maxValues values into values; answers how many
// values were read before the text was exhausted, or a negative FxStatus.
int32_t fx_read_arguments(const char* command, int32_t commandBytes, int32_t* values,
                          int32_t maxValues);

}  // extern "C"
