// Entry of the kernel benchmark when only the services' cases are built.
#include <benchmark/benchmark.h>

#include "bench_ratio.h"

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    BENCH_vResult("mailbox round trip vs deque hand-off",
                  reporter.dRatio("BM_MailboxRoundTrip/real_time", "BM_DequeRoundTrip/real_time"));
    BENCH_vResult("message block allocate+free vs malloc+free", reporter.dRatio("BM_MessageAllocFree", "BM_MallocFree"));
    return 0;
}
