// An empty statement that claims to change a vector held in an x86 SSE register, so that the
// compiler keeps the loaded value there instead of loading it again. WebAssembly has no
// register to name: the engine allocates registers itself, and the statement is left out.
#pragma once

#include <emmintrin.h>

namespace agedfilm {

inline void KeepInRegister(__m128i& value) {
#if defined(__i386__) || defined(__x86_64__)
    asm("" : "+x"(value));
#else
    (void)value;
#endif
}

}  // namespace agedfilm
