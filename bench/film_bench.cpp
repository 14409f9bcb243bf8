// agedfilm's paint against the physical limit: GhostPass alone and the whole Draw at three
// screen sizes and three ghost levels, each as a multiple of memcpy of the same frame.
#include "memcpy_baseline.h"
#include "ratio_report.h"

int main(int argc, char** argv) {
    bench::RegisterMemcpyBaselines();
    return bench::RunBenchmarks(argc, argv);
}
