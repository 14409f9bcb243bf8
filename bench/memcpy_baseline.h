// The physical limit of a pass that reads and writes every byte of a frame once: memcpy of
// the frame into a second buffer, registered as "Memcpy/<width>x<height>".
#pragma once

#include <string>

#include "frame.h"

namespace bench {

std::string MemcpyName(FrameSize size);

// Registers one memcpy benchmark per size in kFrameSizes.
void RegisterMemcpyBaselines();

}  // namespace bench
