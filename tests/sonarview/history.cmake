# The history task, its column intake, settings and keys, and the 2-D views.
# Every case carries the label "sonar-history". The process task's column
# hand-out and the window layout are replaced in this program (--wrap), so
# that the synthetic columns and the windows are the test's own.
# The reviewed screen pictures are in png/; regenerate them with
#   CORVEL_REGENERATE_PNG=1 ctest -L sonar-history
# (run from the build folder), then look at them before committing.
if(NOT CORVEL_PLATFORM STREQUAL "host")
  return()
endif()
find_package(ZLIB REQUIRED)
set(_shell_t ${CMAKE_SOURCE_DIR}/tests/shell)
corvel_add_test(sonar_history_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sonar_history_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/t_n_history_intake_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/t_n_history_settings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/t_n_history_view2d_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/t_n_history_down_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/t_n_history_first_view_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/t_n_history_zoom_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/t_n_history_side_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/t_n_history_flasher_view_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/t_n_history_cursor_view_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/s_fishid_draw_test.cpp
    ${_shell_t}/shell_test_main.cpp ${_shell_t}/shell_test_support.cpp
  LIBS corvel_sonarview corvel_shell corvel_test_support corvel_platform ZLIB::ZLIB
  LABELS sonar-history NO_GTEST_MAIN)
target_include_directories(sonar_history_test PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${_shell_t}
  ${CMAKE_SOURCE_DIR}/tests/runtime)
target_compile_definitions(sonar_history_test PRIVATE SHELL_PNG_DIR="${CMAKE_CURRENT_LIST_DIR}/png")
# The wrapped names are the C++ symbols of the calls (see sonar_history_fixture.cpp).
target_link_options(sonar_history_test PRIVATE
  -Wl,--wrap=_Z30T_N_PROCESS_eGetDataForDisplayhP20tag_TSU_STORE_COLUMNPhjjS1_jjS1_jjP20tag_FISH_TARGET_LISTjjjhS1_S1_jS1_j
  -Wl,--wrap=_Z40T_N_PROCESS_u32GetSmoothedDepthInSamplesh
  -Wl,--wrap=_Z33T_N_PROCESS_vClearAllAccumulatorsv
  -Wl,--wrap=_Z33T_N_PROCESS_vGetRtsDataForDisplayhPhjjj
  -Wl,--wrap=_Z30vVerifyAndUpdateWindowSettings12tag_LAYER_ID)

# The column intake and a renderer, the flasher's keys, its dial set-up and
# the sonar cursor's keys each with the frames, on two threads once more
# under ThreadSanitizer, in a build of its own, shared with the other TSan
# tests (see run_under_tsan.cmake).
include(${CMAKE_SOURCE_DIR}/tests/runtime/run_under_tsan.cmake)
corvel_add_tsan_test(sonar_history_tsan TARGET sonar_history_test LABELS sonar-history
  ARGS --gtest_filter=Intake.WaitsForARingTheRendererHolds:CircularFlasher.KeysAndFramesOnTwoThreads:CircularFlasher.DialSetUpAndFramesOnTwoThreads:SonarCursor.KeysAndFramesOnTwoThreads:DownImaging.RebuildsWhileTheHistoryTaskChangesSettings)

# The whole unit: the default view shows the simulated bottom where the depth
# and the displayed range put it.
add_test(NAME unit_sonar_bottom
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/unit_bottom_test.sh $<TARGET_FILE:corvel> ${CMAKE_SOURCE_DIR}
          ${CMAKE_BINARY_DIR}/generated/sonarsim)
string(JOIN " " _emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(unit_sonar_bottom PROPERTIES LABELS "sonar-history" ${CORVEL_UNIT_TEST_PROPERTIES}
  ENVIRONMENT "CORVEL_EMULATOR=${_emulator}")

# The whole unit switched to ice fishing through the menus and started again:
# the ice-mode note, then every ice view with its picture.
add_test(NAME unit_sonar_ice
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/unit_ice_test.sh $<TARGET_FILE:corvel> ${CMAKE_SOURCE_DIR}
          ${CMAKE_BINARY_DIR}/generated/sonarsim)
set_tests_properties(unit_sonar_ice PROPERTIES LABELS "sonar-history" ${CORVEL_UNIT_TEST_PROPERTIES}
  ENVIRONMENT "CORVEL_EMULATOR=${_emulator}")

# The whole unit in ice mode: the full flasher's ring follows "Flasher Style"
# set by keys, not the zoom view's "Zoom RTS Window".
add_test(NAME unit_sonar_flasher_style
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/unit_flasher_style_test.py $<TARGET_FILE:corvel>
          ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated/sonarsim)
set_tests_properties(unit_sonar_flasher_style PROPERTIES LABELS "sonar-history" ${CORVEL_UNIT_TEST_PROPERTIES}
  ENVIRONMENT "CORVEL_EMULATOR=${_emulator}")

# The whole unit with a GPS: the chart view with the 2-D picture stacked over
# the down-looking one is made visible in the Views tab and reached with VIEW.
add_test(NAME unit_sonar_stacked
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/unit_stacked_test.sh $<TARGET_FILE:corvel> ${CMAKE_SOURCE_DIR}
          ${CMAKE_BINARY_DIR}/generated/sonarsim)
set_tests_properties(unit_sonar_stacked PROPERTIES LABELS "sonar-history" ${CORVEL_UNIT_TEST_PROPERTIES}
  ENVIRONMENT "CORVEL_EMULATOR=${_emulator}")
