# One plotter frame over a full store (3000 waypoints, 50 routes, a full
# current track, 10 saved tracks read from their files), full and from the
# saved picture, against a memcpy of one screen page (ratios printed).
corvel_add_bench(chart_frame_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_frame_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chart_bench_store.cpp ${CMAKE_CURRENT_LIST_DIR}/chart_bench_items.cpp
  LIBS corvel_navtask corvel_icons)
