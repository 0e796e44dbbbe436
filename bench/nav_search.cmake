# The waypoint window's search: a name search over a full tree beside a walk
# that only copies each name (ratio printed).
corvel_add_bench(nav_search_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/nav_search_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/nav_bench_store.cpp LIBS corvel_navscreens)
