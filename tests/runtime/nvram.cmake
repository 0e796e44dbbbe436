# Tests of the stored settings: the file layer, the NVRAM task, the orderly
# shut-down, the version record, profiles and the stepper-motor bookkeeping,
# and whole-process runs (restart after a shut-down, kills while saving).
# Every case carries the label "nvram".
set(_nv ${CMAKE_CURRENT_LIST_DIR}/nvram)

foreach(_name h_nvram t_nvram u_shutdown version h_profile h_ppi_motor)
  corvel_add_test(${_name}_test SOURCES ${_nv}/${_name}_test.cpp
    LIBS corvel_runtime corvel_test_main LABELS nvram NO_GTEST_MAIN)
endforeach()

# Whole processes: it runs itself as the unit's storage and as a saver that
# is killed, and runs the firmware to show the unit starts.
corvel_add_test(nvram_process_test SOURCES ${_nv}/nvram_process_test.cpp
  LIBS corvel_runtime corvel_test_support LABELS nvram NO_GTEST_MAIN TIMEOUT 600)
target_compile_definitions(nvram_process_test PRIVATE CORVEL_BINARY="$<TARGET_FILE:corvel>")
add_dependencies(nvram_process_test corvel)
