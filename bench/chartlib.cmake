# Chart-drawing library line kinds in segments per second, beside the raster
# library's plain one-pixel line over the same segments.
corvel_add_bench(chartlib_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chartlib_bench.cpp
  LIBS corvel_chartlib corvel_graphics)
