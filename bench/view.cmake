# The view task composing a frame of five full-screen layers into a page, in
# frames per second, beside one memcpy of the page per layer (ratio printed).
corvel_add_bench(view_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/view_bench.cpp
  LIBS corvel_shell)
