# Registers the cases of one GoogleTest program with ctest; read by ctest
# (through the include file corvel_add_test writes) before it runs or lists
# tests.
#
# The cases are taken from the list GoogleTest writes to a JSON file
# (--gtest_list_tests --gtest_output=json:...), never from the program's
# standard output: the programs start the kernel before GoogleTest lists
# anything, and its log lines on standard output would be read as cases.
#
# Variables set by the include file: _EXE (the program), _EMULATOR (the
# cross build's emulator, may be empty), _DIR (working folder), _OUT (the
# ctest script written here), _LABELS, _TIMEOUT (of one case), _WHOLE (empty,
# or the name of the one test that runs the program whole) and _SEED (the
# shuffle's seed, read again by the written script each time ctest runs).
#
# Run whole (_WHOLE), the program's cases run shuffled in one process, so
# that a case leaning on what another left behind fails in CI. GoogleTest
# prints the seed first; the same order comes back with
# CORVEL_GTEST_SEED=<seed> ctest -R '^<program>$'. The program may take the
# time of all its cases, but no more than the limit of a whole-unit test.
# It counts as skipped only when every case skipped: GoogleTest then reports
# as many skipped as the program has cases, and none can have failed. With
# only some skipped, its exit status decides (ctest would report a program
# that matched a plain skip pattern as skipped even when a case failed).

# Two ctest runs started together on a fresh build (tools/ci/stress.sh on
# several core pairs) both list the program: each lists into files of its
# own and puts its script in place with a rename, so that neither reads or
# removes the other's list half written.
function(corvel_gtest_list)
  string(RANDOM LENGTH 12 _tag)
  set(_json "${_OUT}.${_tag}.json")
  execute_process(
    COMMAND ${_EMULATOR} "${_EXE}" --gtest_list_tests "--gtest_output=json:${_json}"
    WORKING_DIRECTORY "${_DIR}"
    TIMEOUT 120
    OUTPUT_VARIABLE _output
    ERROR_VARIABLE _output
    RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0 OR NOT EXISTS "${_json}")
    file(REMOVE "${_json}")
    message(FATAL_ERROR "Listing the tests of ${_EXE} failed (${_result}):\n${_output}")
  endif()
  file(READ "${_json}" _list)
  string(JSON _suites LENGTH "${_list}" testsuites)
  set(_script "")
  set(_count 0)
  if(_suites GREATER 0)
    math(EXPR _last_suite "${_suites} - 1")
    foreach(_s RANGE ${_last_suite})
      string(JSON _suite GET "${_list}" testsuites ${_s} name)
      string(JSON _cases LENGTH "${_list}" testsuites ${_s} testsuite)
      if(_cases EQUAL 0)
        continue()
      endif()
      math(EXPR _last_case "${_cases} - 1")
      foreach(_c RANGE ${_last_case})
        string(JSON _case GET "${_list}" testsuites ${_s} testsuite ${_c} name)
        set(_test "${_suite}.${_case}")
        if(_test MATCHES "^DISABLED_|\\.DISABLED_")
          continue()
        endif()
        math(EXPR _count "${_count} + 1")
        if(_WHOLE)
          continue()
        endif()
        # Names are passed in bracket arguments: no character of a case name
        # needs escaping there.
        string(APPEND _script
          "add_test([==[${_test}]==] ${_EMULATOR} [==[${_EXE}]==] [==[--gtest_filter=${_test}]==])\n"
          "set_tests_properties([==[${_test}]==] PROPERTIES WORKING_DIRECTORY [==[${_DIR}]==]"
          " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==] TIMEOUT ${_TIMEOUT} LABELS [==[${_LABELS}]==])\n")
      endforeach()
    endforeach()
  endif()
  if(_WHOLE AND _count GREATER 0)
    math(EXPR _timeout "${_TIMEOUT} * ${_count}")
    set(_cap 1800)
    if(_TIMEOUT GREATER _cap)
      set(_cap ${_TIMEOUT})
    endif()
    if(_timeout GREATER _cap)
      set(_timeout ${_cap})
    endif()
    if(_count EQUAL 1)
      set(_all_skipped "1 test")
    else()
      set(_all_skipped "${_count} tests")
    endif()
    string(CONCAT _script
      "if(NOT _SEED MATCHES [==[^[0-9]+$]==])\n"
      "  message(FATAL_ERROR [==[CORVEL_GTEST_SEED must be a number (0..99999)]==])\n"
      "endif()\n"
      "add_test([==[${_WHOLE}]==] ${_EMULATOR} [==[${_EXE}]==] --gtest_shuffle \"--gtest_random_seed=\${_SEED}\")\n"
      "set_tests_properties([==[${_WHOLE}]==] PROPERTIES WORKING_DIRECTORY [==[${_DIR}]==]"
      " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\] ${_all_skipped}, listed below:]==]"
      " TIMEOUT ${_timeout} LABELS [==[${_LABELS}]==])\n")
  endif()
  file(WRITE "${_OUT}.${_tag}" "${_script}")
  file(RENAME "${_OUT}.${_tag}" "${_OUT}")
  file(REMOVE "${_json}")
endfunction()

corvel_gtest_list()
