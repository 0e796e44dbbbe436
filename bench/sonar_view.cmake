# Sonar windows: a full rebuild of an 800 x 480 window from the sample store
# and the ring-to-page copy, against memcpy of the same bytes.
corvel_add_bench(sonar_view_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sonar_view_bench.cpp
  LIBS corvel_sonarview)
