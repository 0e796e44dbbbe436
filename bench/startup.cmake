# The unit's start to the first frame of the start-up menu, beside a bare
# process start (ratio printed); the fixed waits are reported as counters.
if(CORVEL_PLATFORM STREQUAL "host" AND TARGET corvel)
  corvel_add_bench(startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
  add_dependencies(startup_bench corvel)
  target_compile_definitions(startup_bench PRIVATE CORVEL_FIRMWARE="$<TARGET_FILE:corvel>"
    CORVEL_SEED_TOOL="${CMAKE_SOURCE_DIR}/tools/seed_identity.py")
endif()
