# Kernel configuration tables: data/lsvc/*.txt -> lsvc_config.h (numbers and
# counts) and lsvc_tables.cpp (names, task table, queue rows, mailbox
# bindings) in the build tree.
set(_lsvc_gen_dir ${CMAKE_BINARY_DIR}/generated/lsvc)
file(GLOB _lsvc_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/lsvc/*.txt)
corvel_generate(
  OUTPUT ${_lsvc_gen_dir}/lsvc_config.h ${_lsvc_gen_dir}/lsvc_tables.cpp
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_lsvc.py
  INPUTS ${_lsvc_data} ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS ${CMAKE_SOURCE_DIR}/data/lsvc ${_lsvc_gen_dir})
add_custom_target(corvel_lsvc_gen DEPENDS ${_lsvc_gen_dir}/lsvc_config.h ${_lsvc_gen_dir}/lsvc_tables.cpp)
add_dependencies(corvel_runtime corvel_lsvc_gen)
target_include_directories(corvel_runtime PUBLIC ${_lsvc_gen_dir})
target_sources(corvel_runtime PRIVATE ${_lsvc_gen_dir}/lsvc_tables.cpp)
