# The data boxes drawn into a page (the column of five boxes and the sonar
# overlay), beside one memcpy of the page in the same run (ratios printed).
corvel_add_bench(databox_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/databox_bench.cpp
  LIBS corvel_sensors corvel_platform)
