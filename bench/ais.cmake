# AIS decoding on the recorded stream beside a decoder that unpacks each
# payload into a bit array first, and the collision pass over a full table.
if(TARGET corvel_serial)
  corvel_add_bench(ais_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ais_bench.cpp
    LIBS corvel_serial)
  target_compile_definitions(ais_bench PRIVATE CORVEL_NMEA_DATA="${CMAKE_SOURCE_DIR}/tests/serial/data")
endif()
