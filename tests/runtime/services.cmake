# Tests of the kernel services: memory partitions and the allocator,
# mailboxes, queues, checksums and numeric helpers, the file layer and the
# debugging aids. Every case also carries the label "kernel".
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
