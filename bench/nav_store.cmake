# The start-up load of a full navigation store against reading the same
# files' bytes with plain read (ratio printed).
corvel_add_bench(nav_store_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/nav_store_bench.cpp LIBS corvel_navstore)
