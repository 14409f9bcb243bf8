// The stb libraries' code for the builds where no system library provides it: WebAssembly and
// Windows (natively the host links Debian's libstb). No optional macros are set, as in that
// library, so that every build decodes, scales and encodes alike.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>
