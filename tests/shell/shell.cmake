# Tests of the keyboard, message-box and display tasks. Each program has the
# shell's own test entry (kernel, database, devices and fonts made first).
# The reviewed screen pictures are in png/; regenerate them with
#   CORVEL_REGENERATE_PNG=1 ctest -L 'keyboard|msgbox|display'
# (run from the build folder), then look at them before committing.
find_package(ZLIB REQUIRED)
set(_shell_t ${CMAKE_CURRENT_LIST_DIR})
set(_shell_support ${_shell_t}/shell_test_main.cpp ${_shell_t}/shell_test_support.cpp
  ${CMAKE_SOURCE_DIR}/tests/runtime/kernel_test_support.cpp)

foreach(_pair "t_keyboard;keyboard" "t_keyboard_task;keyboard" "t_messagebox;msgbox" "t_display;display")
  list(GET _pair 0 _name)
  list(GET _pair 1 _label)
  corvel_add_test(${_name}_test SOURCES ${_shell_t}/${_name}_test.cpp ${_shell_support}
    LIBS corvel_shell corvel_test_support corvel_platform ZLIB::ZLIB LABELS ${_label} NO_GTEST_MAIN)
  target_include_directories(${_name}_test PRIVATE ${_shell_t} ${CMAKE_SOURCE_DIR}/tests/runtime)
  target_compile_definitions(${_name}_test PRIVATE SHELL_PNG_DIR="${_shell_t}/png")
endforeach()

if(CORVEL_PLATFORM STREQUAL "host")
  add_test(NAME unit_power_hold
    COMMAND ${_shell_t}/unit_power_test.sh $<TARGET_FILE:corvel> ${CMAKE_SOURCE_DIR})
  # In a cross build the firmware runs under the emulator the tests run under.
  string(JOIN " " _emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(unit_power_hold PROPERTIES LABELS "keyboard" ${CORVEL_UNIT_TEST_PROPERTIES}
    ENVIRONMENT "CORVEL_EMULATOR=${_emulator}")
endif()

# The store-demonstration script.
corvel_add_test(t_keyboard_pos_test SOURCES ${_shell_t}/t_keyboard_pos_test.cpp ${_shell_support}
  LIBS corvel_shell corvel_test_support corvel_platform ZLIB::ZLIB LABELS posdemo NO_GTEST_MAIN)
target_include_directories(t_keyboard_pos_test PRIVATE ${_shell_t} ${CMAKE_SOURCE_DIR}/tests/runtime)
target_compile_definitions(t_keyboard_pos_test PRIVATE SHELL_PNG_DIR="${_shell_t}/png"
  POS_PHOTO_DIR="${CMAKE_BINARY_DIR}/generated/posphoto")
# The built-in script as the firmware holds it, and the photos the build makes.
target_include_directories(t_keyboard_pos_test PRIVATE ${CMAKE_BINARY_DIR}/src/shell/generated/posdemo)
add_dependencies(t_keyboard_pos_test corvel_pos_script_generate pos_photos)
# Its generator on small scripts.
add_test(NAME posdemo_generator
  COMMAND ${Python3_EXECUTABLE} -m unittest -v test_gen_pos_demo
  WORKING_DIRECTORY ${_shell_t})
set_tests_properties(posdemo_generator PROPERTIES LABELS posdemo TIMEOUT 120
  ENVIRONMENT "CORVEL_RSVG_CONVERT=${CORVEL_RSVG_CONVERT};PYTHONDONTWRITEBYTECODE=1")

# A new unit's first view, over many starts (the DI view each time).
if(CORVEL_PLATFORM STREQUAL "host" AND TARGET corvel)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  # Four units start at a time: it takes the job slots of four.
  add_test(NAME unit_first_view
    COMMAND ${Python3_EXECUTABLE} ${_shell_t}/unit_first_view_test.py $<TARGET_FILE:corvel> ${CMAKE_SOURCE_DIR})
  string(JOIN " " _emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(unit_first_view PROPERTIES LABELS "view" ${CORVEL_UNIT_TEST_PROPERTIES} PROCESSORS 4
    ENVIRONMENT "CORVEL_EMULATOR=${_emulator}")
endif()

# The view-selection menu of a whole unit with a GPS fix: its families, and
# a view chosen from it.
if(CORVEL_PLATFORM STREQUAL "host" AND TARGET corvel)
  add_test(NAME unit_view_select
    COMMAND ${Python3_EXECUTABLE} ${_shell_t}/unit_view_select_test.py $<TARGET_FILE:corvel> ${CMAKE_SOURCE_DIR})
  set_tests_properties(unit_view_select PROPERTIES LABELS "view" ${CORVEL_UNIT_TEST_PROPERTIES}
    ENVIRONMENT "CORVEL_EMULATOR=${_emulator}")
endif()

# The store demonstration of a whole unit: its photos, a card's restart, its
# first photos played (posdemo); card slots and pictures that are links, and
# a picture that does not load (card_links).
if(CORVEL_PLATFORM STREQUAL "host" AND TARGET corvel)
  string(JOIN " " _emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
  foreach(_name posdemo card_links)
    add_test(NAME unit_${_name}
      COMMAND ${Python3_EXECUTABLE} ${_shell_t}/unit_${_name}_test.py $<TARGET_FILE:corvel> ${CMAKE_SOURCE_DIR}
              ${CMAKE_BINARY_DIR}/generated/sonarsim ${CMAKE_BINARY_DIR}/generated/posphoto)
    set_tests_properties(unit_${_name} PROPERTIES LABELS "posdemo" ${CORVEL_UNIT_TEST_PROPERTIES}
      ENVIRONMENT "CORVEL_EMULATOR=${_emulator}")
  endforeach()
endif()
