// The fresh host root every benchmark program runs in (bench_host_root.cpp
// makes it before main and removes it at exit).
#pragma once

#include <string>

// Its path (CORVEL_HOST_ROOT names it too).
std::string BenchHostRoot();
