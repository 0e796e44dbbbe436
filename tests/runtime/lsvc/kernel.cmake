# Tests of the kernel core: tasks, semaphores, mutexes, timers and clock, the
# log writer, the configured-out entries and the program entry
# (the last runs the firmware executable as a separate process).
set(_k ${CMAKE_CURRENT_LIST_DIR})
set(_k_support ${CORVEL_KERNEL_TEST_SUPPORT})

foreach(_name l_task l_sema l_mutex l_timer l_clock log_me t_configured_out)
  corvel_add_test(${_name}_test SOURCES ${_k}/${_name}_test.cpp ${_k_support}
    LIBS corvel_runtime corvel_test_main LABELS kernel NO_GTEST_MAIN)
endforeach()

corvel_add_test(l_utils_test SOURCES ${_k}/l_utils_test.cpp ${_k_support}
  LIBS corvel_runtime corvel_test_main LABELS kernel NO_GTEST_MAIN)
target_compile_definitions(l_utils_test PRIVATE CORVEL_BINARY="$<TARGET_FILE:corvel>")
add_dependencies(l_utils_test corvel)

corvel_add_test(kernel_stress_test SOURCES ${_k}/kernel_stress_test.cpp ${_k_support}
  LIBS corvel_runtime corvel_test_main LABELS kernel-stress NO_GTEST_MAIN TIMEOUT 120)
