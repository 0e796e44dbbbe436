# Kernel core against bare pthread primitives (ratios printed at the end).
corvel_add_bench(kernel_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/kernel_bench.cpp LIBS corvel_runtime)
