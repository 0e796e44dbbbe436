# The sonar acquisition against the PC stand-ins: one program, one host root,
# one kernel. Every case carries the label "sonar-acq".
if(NOT CORVEL_PLATFORM STREQUAL "host")
  return()
endif()
corvel_add_test(sonar_acq_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sonar_env.cpp
    ${CMAKE_CURRENT_LIST_DIR}/s_coproc_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/s_transducer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/t_n_ping_settings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/t_n_ping_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/s_synthsim_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/s_detect_test.cpp
  LIBS corvel_sonar corvel_sonarview corvel_test_support
  LABELS sonar-acq)

# The transducer-table generator refuses tables that would build a wrong unit.
add_test(NAME gen_transducers_test COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/gen_transducers_test.py)
set_tests_properties(gen_transducers_test PROPERTIES LABELS sonar-acq)

# The parsers of outside input: the coprocessor's frames and the playback files.
corvel_add_fuzz_target(sonar_frame_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sonar_frame_fuzz.cpp
  LIBS corvel_sonar corvel_sonarview
  LABELS sonar-acq)
corvel_add_fuzz_target(sonar_playback_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sonar_playback_fuzz.cpp
  LIBS corvel_sonar corvel_sonarview
  LABELS sonar-acq)

# The older builders' layout generator refuses rows the block cannot hold.
add_test(NAME gen_tx_layouts_test COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/gen_tx_layouts_test.py)
set_tests_properties(gen_tx_layouts_test PROPERTIES LABELS sonar-acq)
