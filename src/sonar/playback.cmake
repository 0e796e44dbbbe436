# The sonar playback files, written at build time from the synthetic scene by
# tools/sonarsim/make_playback; ./run.sh places them in the host root.
add_executable(make_playback ${CMAKE_SOURCE_DIR}/tools/sonarsim/make_playback.cpp)
target_link_libraries(make_playback PRIVATE corvel_sonar_scene)
set(_playback_dir ${CMAKE_BINARY_DIR}/generated/sonarsim)
set(_playback_files ${_playback_dir}/DIREV2.SON ${_playback_dir}/DIREV2.IDX
                    ${_playback_dir}/2D_ICE.SON ${_playback_dir}/2D_ICE.IDX)
add_custom_command(OUTPUT ${_playback_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_playback_dir}
  COMMAND make_playback ${_playback_dir}
  DEPENDS make_playback
  VERBATIM)
add_custom_target(sonar_playback ALL DEPENDS ${_playback_files})
