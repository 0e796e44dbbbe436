# The waypoints' visibility flags worked out over a full store beside one
# pass over its slots' status bytes (ratio printed).
corvel_add_bench(nav_visibility_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/nav_visibility_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/nav_bench_store.cpp
                 LIBS corvel_navscreens)
