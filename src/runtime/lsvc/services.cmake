# Kernel services: on the PC the file layer flushes only the host root's file
# system and the set-clock helper leaves the machine's clock alone.
if(CORVEL_PLATFORM STREQUAL "host")
  set_source_files_properties(
    ${CMAKE_CURRENT_LIST_DIR}/linux_fs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/l_utils_fs.cpp
    TARGET_DIRECTORY corvel_runtime
    PROPERTIES COMPILE_DEFINITIONS CORVEL_HOST_BUILD)
endif()
