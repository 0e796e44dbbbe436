# The running unit's CPU in the Track view, full store against an empty one
# (bench/unit_chart_cpu.py). Its name does not end in _bench, so bench/run.sh
# runs it only when named (bench/run.sh unit_chart_cpu): it takes minutes.
# The program it writes starts the script with this build's firmware and
# nav_fixture.
if(CORVEL_PLATFORM STREQUAL "host" AND TARGET corvel AND TARGET nav_fixture)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  string(CONCAT _starter "#!/bin/sh\n"
    "exec ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/unit_chart_cpu.py "
    "$<TARGET_FILE:corvel> $<TARGET_FILE:nav_fixture> \"$@\"\n")
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/unit_chart_cpu CONTENT "${_starter}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  add_custom_target(unit_chart_cpu)
  add_dependencies(unit_chart_cpu corvel nav_fixture)
endif()
