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
# The fixed-point sine table, from the firmware's one source of sine tables.
corvel_generate(
  OUTPUT ${_lsvc_gen_dir}/u_fixed_point_sin.h
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_sine_table.py
  INPUTS ${CMAKE_SOURCE_DIR}/data/trig/sines.txt ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS ${CMAKE_SOURCE_DIR}/data/trig/sines.txt fixed_point ${_lsvc_gen_dir}/u_fixed_point_sin.h)
corvel_use_generated(corvel_runtime NAME corvel_lsvc_gen DIR ${_lsvc_gen_dir}
  OUTPUTS ${_lsvc_gen_dir}/lsvc_config.h ${_lsvc_gen_dir}/lsvc_tables.cpp ${_lsvc_gen_dir}/u_fixed_point_sin.h)
