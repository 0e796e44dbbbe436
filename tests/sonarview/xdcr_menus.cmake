# The per-transducer menus and views against reviewed snapshots of the
# menu and view messages (label xdcr-menus).
if(NOT CORVEL_PLATFORM STREQUAL "host")
  return()
endif()
corvel_add_test(xdcr_menus_test
  SOURCES
    ${CMAKE_SOURCE_DIR}/tests/sonar/sonar_env.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xdcr_menus_test.cpp
  LIBS corvel_sonarview corvel_test_support
  LABELS xdcr-menus)
target_include_directories(xdcr_menus_test PRIVATE ${CMAKE_SOURCE_DIR}/tests/sonar)
target_compile_definitions(xdcr_menus_test PRIVATE
  CORVEL_XDCR_SNAPSHOT_DIR="${CMAKE_CURRENT_LIST_DIR}/xdcr_menus")

# The menu-table generator refuses tables that would register lines nobody
# can find again.
add_test(NAME gen_xdcr_menus_test COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/gen_xdcr_menus_test.py)
set_tests_properties(gen_xdcr_menus_test PROPERTIES LABELS xdcr-menus)
