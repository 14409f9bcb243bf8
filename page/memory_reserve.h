// Memory kept back so that running out of memory can be answered. Throwing std::bad_alloc
// and catching it take memory themselves in the WebAssembly build (the exception and the
// glue's record of the catch), so allocation in a module goes through an operator new that
// gives back one block of the reserve before it throws (page_memory_wasm.cpp). The face takes the
// reserve again before each call that may allocate.
#pragma once

namespace fxhost {

// Takes back the reserve's blocks given up since; true when at least one is held, so that a
// call may allocate (and fail) safely.
bool RefillMemoryReserve();

// Gives back one block of the reserve; false when none is left.
bool ReleaseOneBlock();

}  // namespace fxhost
