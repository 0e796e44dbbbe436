# Tests of the kernel services: memory partitions and the allocator,
# mailboxes, queues, checksums and numeric helpers, the file layer and the
# debugging aids. Every case carries the label "kernel" and its area's label
# (util, memory, mbox, queue, fs, debug).
set(_svc ${CMAKE_CURRENT_LIST_DIR})

corvel_add_test(dd_util_test SOURCES ${_svc}/dd_util_test.cpp
  LIBS corvel_runtime LABELS "kernel;util")
corvel_add_test(u_crc16_test SOURCES ${_svc}/u_crc16_test.cpp
  LIBS corvel_runtime LABELS "kernel;util")
corvel_add_test(u_crcst_test SOURCES ${_svc}/u_crcst_test.cpp
  LIBS corvel_runtime LABELS "kernel;util")
corvel_add_test(u_fixed_point_test SOURCES ${_svc}/u_fixed_point_test.cpp
  LIBS corvel_runtime LABELS "kernel;util")
corvel_add_test(u_median_test SOURCES ${_svc}/u_median_test.cpp
  LIBS corvel_runtime LABELS "kernel;util")

# Cases that need the kernel tables and a host root use the shared entry.
set(_svc_main ${_svc}/services_test_main.cpp)
corvel_add_test(l_mem_test SOURCES ${_svc}/l_mem_test.cpp ${_svc_main}
  LIBS corvel_runtime LABELS "kernel;memory" NO_GTEST_MAIN)
corvel_add_test(h_memory_test SOURCES ${_svc}/h_memory_test.cpp ${_svc_main}
  LIBS corvel_runtime LABELS "kernel;memory" NO_GTEST_MAIN)
corvel_add_test(l_mbox_test SOURCES ${_svc}/l_mbox_test.cpp ${_svc_main}
  LIBS corvel_runtime LABELS "kernel;mbox" NO_GTEST_MAIN)
corvel_add_test(l_queue_test SOURCES ${_svc}/l_queue_test.cpp ${_svc_main}
  LIBS corvel_runtime LABELS "kernel;queue" NO_GTEST_MAIN)
corvel_add_test(base64_test SOURCES ${_svc}/base64_test.cpp ${_svc_main}
  LIBS corvel_runtime LABELS "kernel;util" NO_GTEST_MAIN)
corvel_add_test(l_utils_fs_test SOURCES ${_svc}/l_utils_fs_test.cpp ${_svc_main}
  LIBS corvel_runtime LABELS "kernel;util" NO_GTEST_MAIN)
corvel_add_test(linux_fs_test SOURCES ${_svc}/linux_fs_test.cpp ${_svc_main}
  LIBS corvel_runtime LABELS "kernel;fs" NO_GTEST_MAIN)
corvel_add_test(helpers_fuzz_test SOURCES ${_svc}/helpers_fuzz_test.cpp ${_svc_main}
  LIBS corvel_runtime LABELS "kernel;util;fs" NO_GTEST_MAIN)
corvel_add_test(services_dump_test SOURCES ${_svc}/services_dump_test.cpp ${_svc_main}
  LIBS corvel_runtime LABELS "kernel;debug" NO_GTEST_MAIN)
