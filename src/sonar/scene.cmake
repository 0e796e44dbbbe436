# The synthetic scene: plain functions with no kernel, shared by the ping
# task, the PC's coprocessor stand-in and the playback-file tool. Not a
# firmware library of its own: corvel_sonar links it.
add_library(corvel_sonar_scene STATIC ${CMAKE_CURRENT_SOURCE_DIR}/s_synthscene.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/s_synthrecord.cpp)
target_include_directories(corvel_sonar_scene PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(corvel_sonar_scene PUBLIC corvel_firmware_flags corvel_types)
