// The stb decoders, resizer and PNG writer, compiled once for builds without Debian's
// precompiled libstb (the Windows build). No optional macros are set, as in that library, so
// both builds encode the same bytes.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>
