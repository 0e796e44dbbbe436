# One navigation tick (a 50-entry route, a full track ring, 150 AIS targets)
# against its database traffic alone (ratio printed).
corvel_add_bench(nav_tick_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/nav_tick_bench.cpp LIBS corvel_navtask)
