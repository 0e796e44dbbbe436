# Composing one whole sonar frame into a page against memcpy of a page.
corvel_add_bench(sonar_frame_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sonar_frame_bench.cpp
  LIBS corvel_sonarview corvel_sonar corvel_shell)
