# The whole unit: "DI Pings" takes "DI", a stored 2-D DODID high band
# survives restarts, and "Restore Defaults" leaves the VIEW rotation of a new
# unit (settings over the PC link, the restore by keys).
if(NOT CORVEL_PLATFORM STREQUAL "host")
  return()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
string(JOIN " " _settings_emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
add_test(NAME unit_sonar_settings
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/unit_settings_test.py $<TARGET_FILE:corvel>
          ${CMAKE_SOURCE_DIR})
set_tests_properties(unit_sonar_settings PROPERTIES LABELS "sonar-history" ${CORVEL_UNIT_TEST_PROPERTIES}
  ENVIRONMENT "CORVEL_EMULATOR=${_settings_emulator}")

# A PC program's transducer and 2-D DODID high band: #ACK only for what the
# unit keeps as written, through restarts.
add_test(NAME unit_sonar_link
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/unit_sonar_link_test.py $<TARGET_FILE:corvel>
          ${CMAKE_SOURCE_DIR})
set_tests_properties(unit_sonar_link PROPERTIES LABELS "sonar-history;pclink" ${CORVEL_UNIT_TEST_PROPERTIES}
  ENVIRONMENT "CORVEL_EMULATOR=${_settings_emulator}")

# "Connected Transducer" stepped by keys to 29 and back to 18: the Sonar tab
# offers 18's "DI Pings".
add_test(NAME unit_transducer_switch
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/unit_transducer_switch_test.py $<TARGET_FILE:corvel>
          ${CMAKE_SOURCE_DIR})
set_tests_properties(unit_transducer_switch PROPERTIES LABELS "sonar-history" ${CORVEL_UNIT_TEST_PROPERTIES}
  ENVIRONMENT "CORVEL_EMULATOR=${_settings_emulator}")
