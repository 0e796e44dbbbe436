# Sonar acquisition: building a transmit block and reading a frame per ping,
# against a copy of the frame's bytes.
corvel_add_bench(sonar_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sonar_bench.cpp
  LIBS corvel_sonar corvel_sonarview)
