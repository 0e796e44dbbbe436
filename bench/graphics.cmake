# Raster graphics: filled rectangles and the full-screen band copy in
# megapixels per second, beside memset/memcpy of the same bytes and pixman
# filling the same RGB565 rectangle.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(CORVEL_PIXMAN QUIET IMPORTED_TARGET pixman-1)
endif()
if(CORVEL_PIXMAN_FOUND)
  corvel_add_bench(gfx_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/gfx_bench.cpp
    LIBS corvel_graphics PkgConfig::CORVEL_PIXMAN)
else()
  message(WARNING "pixman not found (tools/setup-deps.sh installs libpixman-1-dev); gfx_bench is not built")
endif()
