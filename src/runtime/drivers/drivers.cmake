# The board's drivers draw nothing, but the screen calls take the graphics
# layer's BITMAP record: its header only.
target_include_directories(corvel_runtime PRIVATE ${CMAKE_SOURCE_DIR}/src/graphics/raster)
