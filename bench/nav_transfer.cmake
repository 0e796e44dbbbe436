# The navigation transfer stream with a full store against copying the same
# bytes (ratios printed).
corvel_add_bench(nav_transfer_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/nav_transfer_bench.cpp LIBS corvel_navstore)
