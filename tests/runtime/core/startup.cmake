# The start-up task: its pure pieces, and the whole unit's start.
corvel_add_test(t_startup_test SOURCES t_startup_test.cpp
  LIBS corvel_startup LABELS startup)
corvel_add_test(u_movinand_test SOURCES u_movinand_test.cpp
  LIBS corvel_startup corvel_test_main LABELS "startup;card" NO_GTEST_MAIN)
corvel_add_fuzz_target(card_control_fuzz SOURCES u_movinand_fuzz.cpp
  LIBS corvel_startup LABELS card)
corvel_add_test(h_inlinetest_test SOURCES h_inlinetest_test.cpp
  LIBS corvel_startup corvel_test_main LABELS startup NO_GTEST_MAIN)
corvel_add_test(t_startup_facts_test SOURCES t_startup_facts_test.cpp
  LIBS corvel_startup corvel_test_main LABELS startup NO_GTEST_MAIN)
# The quick configuration's panel is compared with its reviewed picture in
# png/ (tests/shell/menu_png.h gives the tolerance); regenerate it with
#   CORVEL_UPDATE_PICTURES=1 build/test/tests/runtime/core/t_startup_menus_test
# then look at it.
find_package(ZLIB REQUIRED)
corvel_add_test(t_startup_menus_test SOURCES t_startup_menus_test.cpp ${CMAKE_SOURCE_DIR}/tests/shell/menu_png.cpp
  LIBS corvel_startup corvel_test_main corvel_test_support ZLIB::ZLIB LABELS startup NO_GTEST_MAIN)
target_include_directories(t_startup_menus_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/shell)
target_compile_definitions(t_startup_menus_test PRIVATE MENU_PICTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/png"
  MENU_ACTUAL_DIR="${CMAKE_CURRENT_BINARY_DIR}")
if(CORVEL_PLATFORM STREQUAL "host" AND TARGET corvel)
  add_test(NAME unit_startup
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/unit_startup_test.sh $<TARGET_FILE:corvel> ${CMAKE_SOURCE_DIR})
  string(JOIN " " _emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(unit_startup PROPERTIES LABELS "startup" ${CORVEL_UNIT_TEST_PROPERTIES}
    ENVIRONMENT "CORVEL_EMULATOR=${_emulator}")
  # Screen shots of the start-up screens against the reviewed pictures in
  # png/; regenerate: CORVEL_REGENERATE_PNG=1 ctest -R unit_startup_screens
  add_test(NAME unit_startup_screens
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/unit_startup_screens_test.sh $<TARGET_FILE:corvel> ${CMAKE_SOURCE_DIR})
  set_tests_properties(unit_startup_screens PROPERTIES LABELS "startup" ${CORVEL_UNIT_TEST_PROPERTIES}
    ENVIRONMENT "CORVEL_EMULATOR=${_emulator}")
endif()
if(CORVEL_PLATFORM STREQUAL "host" AND TARGET corvel)
  # The super-user switch on the System Status view, across power cuts; its
  # pictures: CORVEL_REGENERATE_PNG=1 ctest -R unit_superuser
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME unit_superuser
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/unit_superuser_test.py $<TARGET_FILE:corvel> ${CMAKE_SOURCE_DIR})
  string(JOIN " " _emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(unit_superuser PROPERTIES LABELS "startup" ${CORVEL_UNIT_TEST_PROPERTIES}
    ENVIRONMENT "CORVEL_EMULATOR=${_emulator}")
endif()
