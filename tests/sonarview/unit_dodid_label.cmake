# The whole unit: the 2-D and down-looking imaging frequency labels show the
# DODID limits the history task's DODID state holds.
if(NOT CORVEL_PLATFORM STREQUAL "host")
  return()
endif()
add_test(NAME unit_sonar_dodid_label
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/unit_dodid_label_test.sh $<TARGET_FILE:corvel> ${CMAKE_SOURCE_DIR}
          ${CMAKE_BINARY_DIR}/generated/sonarsim)
string(JOIN " " _emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(unit_sonar_dodid_label PROPERTIES LABELS "sonar-view" ${CORVEL_UNIT_TEST_PROPERTIES}
  ENVIRONMENT "CORVEL_EMULATOR=${_emulator}")
