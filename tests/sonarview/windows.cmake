# The sonar windows: view layout, display settings, ranges and zoom, column
# colouring, picture rebuild and copy, scales, cursor, strip, flasher and
# magnifier, over a small kernel with its database. Every case carries the
# label "sonar-view". The reviewed pictures are in pictures/; regenerate
# them (then look at each before committing) with
#   CORVEL_UPDATE_PICTURES=1 build/test/tests/sonarview/sonar_view_test
if(NOT CORVEL_PLATFORM STREQUAL "host")
  return()
endif()
set(_sv ${CMAKE_CURRENT_LIST_DIR})
find_package(ZLIB REQUIRED)
corvel_add_test(sonar_view_test
  SOURCES
    ${_sv}/sonar_view_env.cpp
    ${_sv}/t_n_history_windows_test.cpp
    ${_sv}/t_n_history_display_test.cpp
    ${_sv}/t_n_history_range_test.cpp
    ${_sv}/t_n_history_colour_test.cpp
    ${_sv}/t_n_history_rebuild_test.cpp
    ${_sv}/t_n_history_scales_test.cpp
    ${_sv}/t_n_history_vozir_test.cpp
    ${_sv}/t_n_history_cursor_test.cpp
    ${_sv}/t_n_history_flasher_test.cpp
    ${_sv}/t_n_history_png_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/shell/menu_png.cpp
  LIBS corvel_sonarview corvel_test_support corvel_icons
  LABELS sonar-view
  NO_GTEST_MAIN)
target_include_directories(sonar_view_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/shell)
target_compile_definitions(sonar_view_test PRIVATE MENU_PICTURE_DIR="${_sv}/pictures"
  MENU_ACTUAL_DIR="${CMAKE_CURRENT_BINARY_DIR}")
target_link_libraries(sonar_view_test PRIVATE ZLIB::ZLIB)
