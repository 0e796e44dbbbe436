# The device stand-ins: coprocessor frame rate and the idle cost of the drivers.
if(CORVEL_PLATFORM STREQUAL "host")
corvel_add_bench(devices_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/devices_bench.cpp
  LIBS corvel_runtime)
endif()
