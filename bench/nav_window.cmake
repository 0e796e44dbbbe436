# The waypoint window: entering a full group in each order beside a plain
# stable sort of its uids on precomputed keys, and one frame beside a copy of
# a page (ratios printed).
corvel_add_bench(nav_window_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/nav_window_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/nav_bench_store.cpp LIBS corvel_navscreens)
