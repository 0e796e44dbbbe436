# Tests of the value database and its neighbours (enumerations and key
# tables, unit conversion, model table, 16-bit strings and language text).
# Every case carries the label "db".
set(_db ${CMAKE_CURRENT_LIST_DIR})

corvel_add_test(enums_test SOURCES ${_db}/enums_test.cpp
  LIBS corvel_runtime LABELS db)
corvel_add_test(h_database_test SOURCES ${_db}/h_database_test.cpp
  LIBS corvel_runtime corvel_test_main LABELS db NO_GTEST_MAIN)
corvel_add_test(u_convert_test SOURCES ${_db}/u_convert_test.cpp
  LIBS corvel_runtime LABELS db)
corvel_add_test(model_test SOURCES ${_db}/model_test.cpp
  LIBS corvel_runtime corvel_test_main LABELS db NO_GTEST_MAIN)
corvel_add_test(u_wstring_test SOURCES ${_db}/u_wstring_test.cpp
  LIBS corvel_runtime corvel_test_main LABELS db NO_GTEST_MAIN)
corvel_add_test(h_database_concurrency_test SOURCES ${_db}/h_database_concurrency_test.cpp
  LIBS corvel_runtime corvel_test_main LABELS db NO_GTEST_MAIN TIMEOUT 300)

# The concurrency test once more under ThreadSanitizer, in a build of its own
# (see run_under_tsan.cmake).
include(${CORVEL_RUNTIME_TESTS}/run_under_tsan.cmake)
corvel_add_tsan_test(database_tsan TARGET h_database_concurrency_test LABELS db)

# The table generators refuse tables that would build a wrong program.
add_test(NAME gen_tables_test COMMAND ${Python3_EXECUTABLE} ${_db}/gen_tables_test.py)
set_tests_properties(gen_tables_test PROPERTIES LABELS db)
