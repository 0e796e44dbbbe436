# One bird's-eye frame over the plotter benchmark's store, full and from the
# saved picture, against a memcpy of one screen page (ratios printed).
corvel_add_bench(highway_frame_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/highway_frame_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chart_bench_store.cpp ${CMAKE_CURRENT_LIST_DIR}/chart_bench_items.cpp
  LIBS corvel_navtask corvel_icons)
