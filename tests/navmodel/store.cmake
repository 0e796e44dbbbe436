# The navigation store: records, waypoints, routes, tracks and lists; the
# item files and the current-track log, with damaged stores; and whole
# processes killed while they save. Every case carries the label
# "nav-store" and works in a host root of its own.
corvel_add_test(nav_store_test
  SOURCES t_nav_twr_test.cpp t_nav_nvram_movinand_test.cpp
  LIBS corvel_navstore corvel_test_main
  LABELS nav-store
  NO_GTEST_MAIN)

# Whole processes: savers killed at random moments, and the firmware started
# on what they left.
corvel_add_test(nav_store_process_test SOURCES nav_store_process_test.cpp
  LIBS corvel_navstore corvel_test_support LABELS nav-store NO_GTEST_MAIN TIMEOUT 300)
target_compile_definitions(nav_store_process_test PRIVATE CORVEL_BINARY="$<TARGET_FILE:corvel>")
add_dependencies(nav_store_process_test corvel)

# The item files and the log as found at start are outside input.
corvel_add_fuzz_target(nav_store_fuzz SOURCES nav_store_fuzz.cpp LIBS corvel_navstore LABELS nav-store)
