# The view task, its client calls, the view-key task and the view-selection
# menu (label view); dialogs drawn into bitmaps and the word wrap (ui-draw).
set(_sh ${CMAKE_CURRENT_LIST_DIR})
corvel_add_test(t_view_test SOURCES ${_sh}/t_view_test.cpp ${_sh}/view_test_main.cpp
  LIBS corvel_shell corvel_test_support LABELS view NO_GTEST_MAIN)
corvel_add_test(u_dialog_test SOURCES ${_sh}/u_dialog_test.cpp ${_sh}/view_test_main.cpp
  LIBS corvel_shell corvel_test_support LABELS ui-draw NO_GTEST_MAIN)
corvel_add_test(u_datetime_test SOURCES ${_sh}/u_datetime_test.cpp ${_sh}/view_test_main.cpp
  LIBS corvel_shell corvel_test_support LABELS ui-draw NO_GTEST_MAIN)
target_compile_definitions(u_dialog_test PRIVATE VIEW_SHEET_DIR="${CMAKE_CURRENT_BINARY_DIR}")
