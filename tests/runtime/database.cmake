# Tests of the value database and its neighbours (enumerations, unit
# conversion, model table, 16-bit strings and language text).
corvel_add_test(enums_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/enums_test.cpp
  LIBS corvel_runtime
  LABELS db)
