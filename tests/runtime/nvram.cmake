# Tests of the stored settings: the file layer, the NVRAM task, the orderly
# shut-down, the version record, profiles and the stepper-motor bookkeeping,
# and whole-process runs (restart after a shut-down, kills while saving).
# Every case carries the label "nvram".
set(_nv ${CMAKE_CURRENT_LIST_DIR}/nvram)

foreach(_name h_nvram t_nvram u_shutdown version h_profile h_ppi_motor)
  corvel_add_test(${_name}_test SOURCES ${_nv}/${_name}_test.cpp
    LIBS corvel_runtime corvel_test_main LABELS nvram NO_GTEST_MAIN)
endforeach()
