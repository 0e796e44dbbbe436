# The value database against a std::unordered_map under a std::mutex.
corvel_add_bench(h_database_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/h_database_bench.cpp LIBS corvel_runtime)
