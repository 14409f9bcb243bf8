# The WebAssembly benchmark (make bench): see wasm_bench.cpp.
