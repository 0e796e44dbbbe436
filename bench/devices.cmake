# The device stand-ins: coprocessor frame rate and the idle cost of the drivers.
corvel_add_bench(devices_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/devices_bench.cpp
  LIBS corvel_runtime)
