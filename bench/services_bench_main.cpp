// Entry of the kernel benchmark when only the services' cases are built.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
