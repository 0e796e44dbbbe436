# Tests of the kernel services: memory partitions, mailboxes, queues,
# checksums and numeric helpers, the file layer and the debugging aids. Every case carries the label "kernel" and its area's label
# (util, memory, mbox, queue, fs, debug).
set(_svc ${CMAKE_CURRENT_LIST_DIR})

# <test>:<area labels, "," between two>[:main]. "main": the cases need the
# kernel tables and a host root, made by the shared kernel test entry.
set(_svc_tests
  dd_util:util u_crc16:util u_crcst:util u_fixed_point:util u_median:util
  l_mem:memory:main l_mbox:mbox:main l_queue:queue:main
  base64:util:main l_utils_fs:util:main linux_fs:fs:main helpers_fuzz:util,fs:main
  services_dump:debug:main)
foreach(_svc_test ${_svc_tests})
  string(REPLACE ":" ";" _svc_fields ${_svc_test})
  list(GET _svc_fields 0 _svc_name)
  list(GET _svc_fields 1 _svc_labels)
  string(REPLACE "," ";" _svc_labels ${_svc_labels})
  if(_svc_test MATCHES ":main$")
    corvel_add_test(${_svc_name}_test SOURCES ${_svc}/${_svc_name}_test.cpp
      LIBS corvel_runtime corvel_test_main LABELS kernel ${_svc_labels} NO_GTEST_MAIN)
  else()
    corvel_add_test(${_svc_name}_test SOURCES ${_svc}/${_svc_name}_test.cpp
      LIBS corvel_runtime LABELS kernel ${_svc_labels})
  endif()
endforeach()
