# The whole unit: the simulated sonar's fish arches get fish symbols with
# their depths once "Fish Mark +" is set on through the menu keys.
if(NOT CORVEL_PLATFORM STREQUAL "host")
  return()
endif()
add_test(NAME unit_sonar_fish
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/unit_fish_test.sh $<TARGET_FILE:corvel> ${CMAKE_SOURCE_DIR}
          ${CMAKE_BINARY_DIR}/generated/sonarsim)
string(JOIN " " _emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(unit_sonar_fish PROPERTIES LABELS "sonar-history" ${CORVEL_UNIT_TEST_PROPERTIES}
  ENVIRONMENT "CORVEL_EMULATOR=${_emulator}")
