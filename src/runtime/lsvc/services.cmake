# Kernel services: on the PC the file layer flushes only the host root's file
# system and the set-clock helper leaves the machine's clock alone.
if(CORVEL_PLATFORM STREQUAL "host")
  set_source_files_properties(
    ${CMAKE_CURRENT_LIST_DIR}/linux_fs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/l_utils_fs.cpp
    TARGET_DIRECTORY corvel_runtime
    PROPERTIES COMPILE_DEFINITIONS CORVEL_HOST_BUILD)
endif()

# The allocator's partition table: data/memory/partitions.txt -> partitions.h
# in the build tree (checked against the kernel's partition slots).
set(_svc_gen_dir ${CMAKE_BINARY_DIR}/generated/memory)
corvel_generate(
  OUTPUT ${_svc_gen_dir}/partitions.h
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_partitions.py
  INPUTS ${CMAKE_SOURCE_DIR}/data/memory/partitions.txt ${CMAKE_SOURCE_DIR}/data/lsvc/config.txt
         ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS ${CMAKE_SOURCE_DIR}/data/memory/partitions.txt ${CMAKE_SOURCE_DIR}/data/lsvc/config.txt
       ${_svc_gen_dir}/partitions.h)
corvel_use_generated(corvel_runtime NAME corvel_partitions_gen DIR ${_svc_gen_dir} PRIVATE
  OUTPUTS ${_svc_gen_dir}/partitions.h)
