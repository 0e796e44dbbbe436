# Navigation math against GeographicLib on the same sphere and the same pairs:
# degrees <-> Mercator metres, and rhumb bearing plus distance.
find_library(CORVEL_GEOGRAPHICLIB GeographicLib)
find_path(CORVEL_GEOGRAPHICLIB_INCLUDE GeographicLib/Rhumb.hpp)
if(CORVEL_GEOGRAPHICLIB AND CORVEL_GEOGRAPHICLIB_INCLUDE)
  corvel_add_bench(navmath_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/navmath_bench.cpp
    LIBS corvel_navmath ${CORVEL_GEOGRAPHICLIB})
  target_include_directories(navmath_bench SYSTEM PRIVATE ${CORVEL_GEOGRAPHICLIB_INCLUDE})
  # The baseline library's headers throw; only this file needs exceptions.
  target_compile_options(navmath_bench PRIVATE -fexceptions -frtti)
elseif(CMAKE_CROSSCOMPILING)
  # Debian's GeographicLib has no armhf package that installs beside the PC's.
  message(STATUS "navmath_bench is built on the PC only (no GeographicLib for the target)")
else()
  message(WARNING "GeographicLib not found (tools/setup-deps.sh installs libgeographiclib-dev); "
                  "navmath_bench is not built")
endif()
