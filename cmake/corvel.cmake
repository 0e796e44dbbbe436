# Common build rules: compile flags, firmware libraries, tests and benchmarks.

# Flags every target gets (firmware, tests, benchmarks).
add_library(corvel_common_flags INTERFACE)
# Source paths in log lines and FATAL.LOG are relative to the repository.
target_compile_options(corvel_common_flags INTERFACE -Wall -Wextra
  -fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=
  $<$<BOOL:${CORVEL_WERROR}>:-Werror>)
if(CORVEL_SANITIZE)
  target_compile_options(corvel_common_flags INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(corvel_common_flags INTERFACE -fsanitize=address,undefined)
endif()
if(CORVEL_FUZZ)
  # The fuzz build (clang): every library is instrumented for the fuzzer's
  # coverage; only the fuzz targets link the fuzzer's engine.
  target_compile_options(corvel_common_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
target_link_libraries(corvel_common_flags INTERFACE Threads::Threads)
# LLVM's linker, where installed (tools/deps/base.txt), takes half the time of
# the default one over the hundred and more test programs. The cross compiler
# does not find it by that name; the target build keeps its own linker.
find_program(CORVEL_LLD ld.lld)
if(CORVEL_LLD AND NOT CMAKE_CROSSCOMPILING)
  target_link_options(corvel_common_flags INTERFACE -fuse-ld=lld)
endif()

# Firmware code: no exceptions, no RTTI.
add_library(corvel_firmware_flags INTERFACE)
target_link_libraries(corvel_firmware_flags INTERFACE corvel_common_flags)
target_compile_options(corvel_firmware_flags INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)

# corvel_add_library(<name> SOURCES ... [DEPS ...] [INCLUDE ...])
# A static library of firmware code. Every such library is linked whole into
# the firmware executable, so task entries and weakly referenced services
# defined in any library are found.
function(corvel_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;INCLUDE" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC corvel_firmware_flags ${A_DEPS})
  if(A_INCLUDE)
    target_include_directories(${name} PUBLIC ${A_INCLUDE})
  else()
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set_property(GLOBAL APPEND PROPERTY CORVEL_FIRMWARE_LIBS ${name})
endfunction()

# corvel_share_source(<object library> <source> [LIBS ...])
# A helper source that many test, fuzz-corpus or benchmark programs list is
# compiled once, into an object library built only when a program needs it:
# corvel_add_test, corvel_add_fuzz_target and corvel_add_bench link that
# library wherever the source is listed. The programs keep listing the file
# itself, so a new program written the usual way shares it too. LIBS gives
# the object the include paths and flags the programs' own libraries give
# them; the source's folder is on the path of every program that uses it.
# FOLDER_DEFINITIONS: compile definitions that name a path in the source folder
# of the program listing the source, written with @FOLDER@ for that folder
# (SHELL_PNG_DIR="@FOLDER@/png"): the source is then compiled once per such
# folder, into <object library>_<folder>, and the programs' own definitions of
# the same names are not seen by it.
function(corvel_share_source name source)
  cmake_parse_arguments(A "" "" "LIBS;FOLDER_DEFINITIONS" ${ARGN})
  get_filename_component(_path ${source} ABSOLUTE)
  string(MAKE_C_IDENTIFIER "${_path}" _key)
  set_property(GLOBAL PROPERTY CORVEL_SHARED_${_key} ${name})
  if(A_FOLDER_DEFINITIONS)
    # Made by corvel_split_shared for each folder that lists the source.
    set_property(GLOBAL PROPERTY CORVEL_SHARED_${_key}_LIBS ${A_LIBS})
    set_property(GLOBAL PROPERTY CORVEL_SHARED_${_key}_FOLDER_DEFINITIONS ${A_FOLDER_DEFINITIONS})
    return()
  endif()
  corvel_shared_object(${name} ${_path} "${A_LIBS}" "")
endfunction()

# The object library of one shared source (see corvel_share_source).
function(corvel_shared_object name path libs definitions)
  get_filename_component(_dir ${path} DIRECTORY)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${path})
  target_include_directories(${name} PUBLIC ${_dir})
  target_link_libraries(${name} PUBLIC corvel_common_flags ${libs})
  if(definitions)
    target_compile_definitions(${name} PRIVATE ${definitions})
  endif()
  if(libs MATCHES "GTest::")
    corvel_use_gtest_pch(${name})
  endif()
endfunction()

# Splits <sources> into those compiled in the program (<out_sources>) and
# the object libraries of shared ones (<out_libs>).
function(corvel_split_shared out_sources out_libs)
  set(_sources "")
  set(_libs "")
  foreach(_source IN LISTS ARGN)
    get_filename_component(_path ${_source} ABSOLUTE)
    string(MAKE_C_IDENTIFIER "${_path}" _key)
    get_property(_lib GLOBAL PROPERTY CORVEL_SHARED_${_key})
    get_property(_folder_definitions GLOBAL PROPERTY CORVEL_SHARED_${_key}_FOLDER_DEFINITIONS)
    if(_lib AND _folder_definitions)
      # One object per folder of the programs that list it.
      file(RELATIVE_PATH _folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
      string(MAKE_C_IDENTIFIER "${_folder}" _folder)
      set(_lib ${_lib}_${_folder})
      if(NOT TARGET ${_lib})
        get_property(_shared_libs GLOBAL PROPERTY CORVEL_SHARED_${_key}_LIBS)
        string(REPLACE "@FOLDER@" "${CMAKE_CURRENT_SOURCE_DIR}" _definitions "${_folder_definitions}")
        corvel_shared_object(${_lib} ${_path} "${_shared_libs}" "${_definitions}")
      endif()
      list(APPEND _libs ${_lib})
    elseif(_lib)
      list(APPEND _libs ${_lib})
    else()
      list(APPEND _sources ${_source})
    endif()
  endforeach()
  set(${out_sources} ${_sources} PARENT_SCOPE)
  set(${out_libs} ${_libs} PARENT_SCOPE)
endfunction()

# GoogleTest's header costs a test source several seconds of compiling, more
# than most tests themselves; it is compiled once, here, and every test
# program reuses the result. The header is compiled with the firmware's
# flags, which nearly every test program has through the libraries it links;
# where a program's flags differ, the compiler reads the header as text. The
# cross build at -O2 warns on a string copy inlined through the compiled
# header that it does not see otherwise; it reads the header as text.
if(CORVEL_TESTS AND NOT CORVEL_NO_PCH AND NOT CMAKE_CROSSCOMPILING)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/corvel_gtest_pch.cpp CONTENT "")
  add_library(corvel_gtest_pch OBJECT EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/corvel_gtest_pch.cpp)
  target_link_libraries(corvel_gtest_pch PRIVATE corvel_firmware_flags GTest::gtest)
  target_precompile_headers(corvel_gtest_pch PRIVATE <gtest/gtest.h>)
endif()

function(corvel_use_gtest_pch name)
  if(TARGET corvel_gtest_pch)
    target_precompile_headers(${name} REUSE_FROM corvel_gtest_pch)
  endif()
endfunction()

# With CORVEL_UNITY_TESTS the sources of one test program are compiled
# together, in units of up to eight: GoogleTest's templates and the headers
# the sources share are then compiled once per unit instead of once per
# source. A program with more sources is split into units of even size, so
# that its units give parallel jobs of about the same length. Names local to
# a source (unnamed namespaces, static functions and constants) must
# therefore be unique in its program; a source that cannot share its unit
# sets SKIP_UNITY_BUILD_INCLUSION, with the reason beside it.
function(corvel_unity_sources name)
  if(NOT CORVEL_UNITY_TESTS)
    return()
  endif()
  list(FILTER ARGN INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  list(LENGTH ARGN _count)
  if(_count LESS 2)
    return()
  endif()
  set(_most 8)
  math(EXPR _units "(${_count} + ${_most} - 1) / ${_most}")
  math(EXPR _batch "(${_count} + ${_units} - 1) / ${_units}")
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${_batch})
endfunction()

# corvel_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [NO_GTEST_MAIN] [TIMEOUT s])
# One GoogleTest executable; its cases are registered with ctest one by one,
# each with the time-out TIMEOUT (default 120 s). With CORVEL_GTEST_WHOLE the
# program is registered instead as the one test <name>, which runs it whole,
# its cases shuffled (see corvel_gtest_list.cmake).
# With CORVEL_TEST_LABELS set, a program none of whose labels match is left
# out of the default build and of ctest (the target stays, so that the rules
# that add to it still apply).
function(corvel_add_test name)
  cmake_parse_arguments(A "NO_GTEST_MAIN" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  corvel_split_shared(A_SOURCES _shared ${A_SOURCES})
  set(_selected TRUE)
  if(CORVEL_TEST_LABELS)
    set(_selected FALSE)
    foreach(_label IN LISTS A_LABELS)
      if(_label MATCHES "^(${CORVEL_TEST_LABELS})$")
        set(_selected TRUE)
      endif()
    endforeach()
  endif()
  if(_selected)
    add_executable(${name} ${A_SOURCES})
  else()
    add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE corvel_common_flags ${_shared} ${A_LIBS} GTest::gmock)
  corvel_use_gtest_pch(${name})
  corvel_unity_sources(${name} ${A_SOURCES})
  if(NOT A_NO_GTEST_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(NOT _selected)
    return()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  # The cases are listed when ctest first reads the tests after a build (see
  # corvel_gtest_list.cmake): a build never runs a test program.
  # Each way of registering keeps a list of its own, so that a tree
  # configured the other way never reads a stale one.
  if(CORVEL_GTEST_WHOLE)
    set(_tests ${CMAKE_CURRENT_BINARY_DIR}/${name}_whole.cmake)
  else()
    set(_tests ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  endif()
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(GENERATE OUTPUT ${_include} CONTENT
"set(_EXE [==[$<TARGET_FILE:${name}>]==])
set(_EMULATOR $<TARGET_PROPERTY:${name},CROSSCOMPILING_EMULATOR>)
set(_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(_OUT [==[${_tests}]==])
set(_LABELS [==[${A_LABELS}]==])
set(_TIMEOUT ${A_TIMEOUT})
set(_WHOLE [==[$<$<BOOL:${CORVEL_GTEST_WHOLE}>:${name}>]==])
if(DEFINED ENV{CORVEL_GTEST_SEED})
  set(_SEED \"\$ENV{CORVEL_GTEST_SEED}\")
else()
  set(_SEED 1)
endif()
if(NOT EXISTS \"\${_EXE}\")
  add_test([==[${name}_NOT_BUILT]==] [==[${name}_NOT_BUILT]==])
else()
  if(NOT EXISTS \"\${_OUT}\" OR \"\${_EXE}\" IS_NEWER_THAN \"\${_OUT}\")
    include([==[${CMAKE_SOURCE_DIR}/cmake/corvel_gtest_list.cmake]==])
  endif()
  include(\"\${_OUT}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()

# corvel_add_bench(<name> SOURCES ... [LIBS ...])
function(corvel_add_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  corvel_split_shared(A_SOURCES _shared ${A_SOURCES})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE corvel_common_flags ${_shared} ${A_LIBS} benchmark::benchmark)
endfunction()

# corvel_add_fuzz_target(<name> SOURCES ... [LIBS ...] [LABELS ...])
# A libFuzzer target: SOURCES define LLVMFuzzerTestOneInput. Its kept corpus
# is tests/fuzz/corpus/<name>/ (one file per input). In the ordinary build
# the corpus runs as the ctest test <name>_corpus (labels "fuzz" and LABELS);
# in the fuzz build (CORVEL_FUZZ, clang; see tests/fuzz/run.sh) <name> is the
# fuzzer itself, in the build's folder fuzzers/, built by the target
# corvel_fuzz_targets.
function(corvel_add_fuzz_target name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  set(_corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
  if(CORVEL_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE corvel_common_flags ${A_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    if(NOT TARGET corvel_fuzz_targets)
      add_custom_target(corvel_fuzz_targets)
    endif()
    add_dependencies(corvel_fuzz_targets ${name})
    # run.sh runs every program of this folder over the corpus of its name.
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  else()
    corvel_split_shared(_sources _shared ${A_SOURCES} ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus_main.cpp)
    add_executable(${name}_corpus ${_sources})
    target_link_libraries(${name}_corpus PRIVATE corvel_common_flags ${_shared} ${A_LIBS})
    add_test(NAME ${name}_corpus COMMAND ${name}_corpus ${_corpus})
    set_tests_properties(${name}_corpus PROPERTIES LABELS "fuzz;${A_LABELS}" TIMEOUT 120)
  endif()
endfunction()

# corvel_generate(OUTPUT <files> SCRIPT <tools/x.py> INPUTS <data files> [ARGS ...])
# Runs a generator in tools/ at build time; the outputs land in the build tree.
function(corvel_generate)
  cmake_parse_arguments(A "" "SCRIPT" "OUTPUT;INPUTS;ARGS" ${ARGN})
  add_custom_command(OUTPUT ${A_OUTPUT}
    COMMAND ${Python3_EXECUTABLE} ${A_SCRIPT} ${A_ARGS}
    DEPENDS ${A_SCRIPT} ${A_INPUTS}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    VERBATIM)
endfunction()

# corvel_use_generated(<target> NAME <custom target> DIR <dir> OUTPUTS ... [PRIVATE])
# Hands generated files to a library: they are made before it compiles, the
# sources among them are compiled into it, and DIR is on its include path
# (PUBLIC unless PRIVATE is given).
function(corvel_use_generated target)
  cmake_parse_arguments(A "PRIVATE" "NAME;DIR" "OUTPUTS" ${ARGN})
  add_custom_target(${A_NAME} DEPENDS ${A_OUTPUTS})
  add_dependencies(${target} ${A_NAME})
  target_sources(${target} PRIVATE ${A_OUTPUTS})
  if(A_PRIVATE)
    target_include_directories(${target} PRIVATE ${A_DIR})
  else()
    target_include_directories(${target} PUBLIC ${A_DIR})
  endif()
endfunction()

# Adds every listed sub-directory that exists (work lands subsystem by subsystem).
macro(corvel_add_existing_subdirs)
  foreach(_sub ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_sub}/CMakeLists.txt)
      add_subdirectory(${_sub})
    endif()
  endforeach()
endmacro()

if(CORVEL_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(CORVEL_BENCH)
  find_package(benchmark REQUIRED)
endif()
