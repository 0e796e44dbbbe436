# corvel_add_tsan_test(<name> TARGET <test program> LABELS ... [ARGS ...])
# The ctest test <name>: the test program, built with ThreadSanitizer in the
# tree <build>/tsan, run with ARGS (on the PC only: ThreadSanitizer does not
# support 32-bit ARM). The test tsan_build builds that tree once, with every
# program these tests name, before the first of them runs (a ctest fixture,
# so that ctest -R <name> builds it too).
include_guard(GLOBAL)
function(corvel_add_tsan_test name)
  cmake_parse_arguments(A "" "TARGET" "LABELS;ARGS" ${ARGN})
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  set(_script ${CMAKE_SOURCE_DIR}/tests/runtime/run_under_tsan.sh)
  set(_tree ${CMAKE_BINARY_DIR}/tsan)
  if(NOT TARGET corvel_tsan_tests)
    # What the TSan tree builds; nothing in this tree builds it by default.
    add_custom_target(corvel_tsan_tests)
    add_test(NAME tsan_build COMMAND ${_script} build ${CMAKE_SOURCE_DIR} ${_tree})
    # The build keeps both cores busy for minutes: it starts first, and is
    # counted as the two job slots it takes.
    set_tests_properties(tsan_build PROPERTIES LABELS tsan TIMEOUT 1800 FIXTURES_SETUP tsan_tree
      PROCESSORS 2 COST 100000)
  endif()
  add_dependencies(corvel_tsan_tests ${A_TARGET})
  add_test(NAME ${name} COMMAND ${_script} run ${_tree} ${A_TARGET} ${A_ARGS})
  set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS};tsan" TIMEOUT 1200 FIXTURES_REQUIRED tsan_tree)
endfunction()
