# Group tree, its maintenance, area statistics and compaction, and the
# navigation transfer stream, on the real store in a host root of their own.
corvel_add_test(nav_groups_test
  SOURCES t_nav_group_data_test.cpp t_nav_group_bodies_test.cpp t_nav_data_test.cpp t_nav_twr_space_test.cpp
          nav_test_store.cpp
  LIBS corvel_navstore corvel_test_main
  LABELS nav-groups
  NO_GTEST_MAIN)

corvel_add_fuzz_target(t_nav_data_fuzz SOURCES t_nav_data_fuzz.cpp LIBS corvel_navstore LABELS nav-groups)
# The judgement of a whole upload from a PC.
corvel_add_fuzz_target(nav_upload_fuzz SOURCES nav_upload_fuzz.cpp LIBS corvel_navstore LABELS nav-groups)
