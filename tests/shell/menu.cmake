# Menu tests: the menu task's logic (registry, open menus, keys, task loop)
# and its drawing (value texts, widths and anchors, pictures of the panels).
set(_m ${CMAKE_CURRENT_LIST_DIR})
find_package(ZLIB REQUIRED)
add_library(corvel_menu_test_support STATIC ${_m}/menu_test_support.cpp ${_m}/menu_test_main.cpp)
target_link_libraries(corvel_menu_test_support PUBLIC corvel_shell corvel_test_support corvel_runtime
  corvel_common_flags GTest::gtest)
target_include_directories(corvel_menu_test_support PUBLIC ${_m})

corvel_add_test(menu_logic_test
  SOURCES ${_m}/t_menu_registry_test.cpp ${_m}/t_menu_keys_test.cpp ${_m}/t_menu_test.cpp
  LIBS corvel_menu_test_support LABELS menu-logic NO_GTEST_MAIN)

corvel_add_test(menu_draw_test
  SOURCES ${_m}/t_menu_layout_test.cpp ${_m}/t_menu_draw_test.cpp ${_m}/u_menu_draw_test.cpp ${_m}/menu_png.cpp
  LIBS corvel_menu_test_support corvel_icons LABELS menu-draw NO_GTEST_MAIN)
target_compile_definitions(menu_draw_test PRIVATE MENU_PICTURE_DIR="${_m}/pictures"
  MENU_ACTUAL_DIR="${CMAKE_CURRENT_BINARY_DIR}")
target_link_libraries(menu_draw_test PRIVATE ZLIB::ZLIB)
