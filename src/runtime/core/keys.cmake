# Key tables: data/keys/task_keys.txt -> task_keys.h (the 'T' keys with the
# kernel's mailbox and task names) and data/keys/settings.txt ->
# setting_keys.h (persisted setting keys, checked for shared slots).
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
  INPUTS ${CMAKE_SOURCE_DIR}/data/keys/settings.txt ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS settings --out ${_keys_gen_dir}/setting_keys.h ${CMAKE_SOURCE_DIR}/data/keys/settings.txt)
corvel_use_generated(corvel_runtime NAME corvel_keys_gen DIR ${_keys_gen_dir}
  OUTPUTS ${_keys_gen_dir}/task_keys.h ${_keys_gen_dir}/setting_keys.h)
