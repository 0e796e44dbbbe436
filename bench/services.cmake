# Kernel services in the kernel benchmark: mailbox round trip and message
# allocation beside their bare equivalents. The cases join kernel_bench when
# the kernel's own benchmark file (included earlier) made it; otherwise they
# make it, with an entry of their own.
set(_svc_bench_sources ${CMAKE_CURRENT_LIST_DIR}/services_bench.cpp)
if(TARGET kernel_bench)
  target_sources(kernel_bench PRIVATE ${_svc_bench_sources})
  target_link_libraries(kernel_bench PRIVATE corvel_runtime)
else()
  corvel_add_bench(kernel_bench
    SOURCES ${_svc_bench_sources} ${CMAKE_CURRENT_LIST_DIR}/services_bench_main.cpp
    LIBS corvel_runtime)
endif()
