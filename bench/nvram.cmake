# Saving changed settings against one write+fsync of the same bytes (ratio printed).
corvel_add_bench(nvram_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/nvram_bench.cpp LIBS corvel_runtime)
