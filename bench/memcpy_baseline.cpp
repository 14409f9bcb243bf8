/*
 * Times memcpy between two separate frames at each benchmark size, with the buffers made before
 * the timed loop.
 */
#include "memcpy_baseline.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace bench {

std::string MemcpyName(FrameSize size) {
    return "Memcpy/" + std::to_string(size.width) + "x" + std::to_string(size.height);
}

void RegisterMemcpyBaselines() {
    for (const FrameSize size : kFrameSizes) {
        benchmark::RegisterBenchmark(MemcpyName(size).c_str(), [size](benchmark::State& state) {
            Frame source(size);
            Frame target(size);
            for (auto _ : state) {
                std::memcpy(target.data(), source.data(), source.bytes());
                // Makes the compiler assume the target is read, so it cannot drop the copy.
                benchmark::ClobberMemory();
            }
            state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.bytes()));
        });
    }
}

}  // namespace bench
