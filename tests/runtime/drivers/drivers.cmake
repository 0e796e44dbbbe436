# The board's drivers against the PC stand-ins of their devices.
if(NOT CORVEL_PLATFORM STREQUAL "host")
  return()
endif()
corvel_add_test(drivers_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/drivers_env.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dd_lcd_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/h_keyboard_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dd_uart_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/h_coproc_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/h_board_test.cpp
  LIBS corvel_runtime corvel_test_support
  LABELS hw devices)
