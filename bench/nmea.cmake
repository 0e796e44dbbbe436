# NMEA sentence reading and parsing on the recorded receiver streams, beside
# a plain standard-library parser (split on commas, strtod per field).
if(TARGET corvel_serial)
  corvel_add_bench(nmea_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/nmea_bench.cpp
    LIBS corvel_serial)
  target_compile_definitions(nmea_bench PRIVATE CORVEL_NMEA_DATA="${CMAKE_SOURCE_DIR}/tests/serial/data")
endif()
