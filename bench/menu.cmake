# Menus: the main menu with its tab bar drawn into a page, beside one memcpy
# of a whole page (ratio printed at the end).
if(TARGET corvel_shell)
  corvel_add_bench(menu_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/menu_bench.cpp LIBS corvel_shell)
endif()
