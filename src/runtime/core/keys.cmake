# Key tables: data/keys/task_keys.txt -> task_keys.h (the 'T' keys with the
# kernel's mailbox and task names) and data/keys/settings.txt with
# data/keys/setting_ranges.txt -> setting_keys.h (persisted setting keys,
# checked for shared slots, each with its range, which must take every value
# the sonar menus' table data/sonar/xdcr_menus.txt offers).
set(_keys_gen_dir ${CMAKE_BINARY_DIR}/generated/keys)
corvel_generate(OUTPUT ${_keys_gen_dir}/task_keys.h
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_keys.py
  INPUTS ${CMAKE_SOURCE_DIR}/data/keys/task_keys.txt
         ${CMAKE_SOURCE_DIR}/data/lsvc/mailboxes.txt ${CMAKE_SOURCE_DIR}/data/lsvc/tasks.txt
         ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS tasks --out ${_keys_gen_dir}/task_keys.h
       --mailboxes ${CMAKE_SOURCE_DIR}/data/lsvc/mailboxes.txt
       --tasks ${CMAKE_SOURCE_DIR}/data/lsvc/tasks.txt
       ${CMAKE_SOURCE_DIR}/data/keys/task_keys.txt)
corvel_generate(OUTPUT ${_keys_gen_dir}/setting_keys.h
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_keys.py
  INPUTS ${CMAKE_SOURCE_DIR}/data/keys/settings.txt ${CMAKE_SOURCE_DIR}/data/keys/setting_ranges.txt
         ${CMAKE_SOURCE_DIR}/data/sonar/xdcr_menus.txt ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS settings --out ${_keys_gen_dir}/setting_keys.h --ranges ${CMAKE_SOURCE_DIR}/data/keys/setting_ranges.txt
       --menus ${CMAKE_SOURCE_DIR}/data/sonar/xdcr_menus.txt ${CMAKE_SOURCE_DIR}/data/keys/settings.txt)
corvel_use_generated(corvel_runtime NAME corvel_keys_gen DIR ${_keys_gen_dir}
  OUTPUTS ${_keys_gen_dir}/task_keys.h ${_keys_gen_dir}/setting_keys.h)
