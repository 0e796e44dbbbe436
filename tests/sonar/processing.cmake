# The sonar processing: filters and gain, bottom finding and trackers, depth
# choice and alarms, fish, accumulators, the sample store, resampling and
# grey scale. One program; every case carries the label "sonar-proc".
if(NOT CORVEL_PLATFORM STREQUAL "host")
  return()
endif()
corvel_add_test(sonar_proc_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sonar_proc_env.cpp
    ${CMAKE_CURRENT_LIST_DIR}/s_filter_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/s_grayscale_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/s_depth_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/s_depthalarm_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/s_fishid_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/s_synthscene_fish_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/t_n_process_test.cpp
  LIBS corvel_sonar corvel_test_support
  LABELS sonar-proc)

# The table generator refuses data whose filled tables lose a given row.
add_test(NAME gen_sonar_tables_test COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/gen_sonar_tables_test.py)
set_tests_properties(gen_sonar_tables_test PROPERTIES LABELS sonar-proc)
