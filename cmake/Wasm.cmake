# The WebAssembly build (the wasm preset): Debian's emscripten, SSE2 intrinsics compiled to
# WebAssembly SIMD, programs run under Node.js through scripts/run-under-node.
# Test programs: memory grows as a test needs it; the exit code of main is the process's.
set(FX_WASM_TEST_LINK_OPTIONS -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
