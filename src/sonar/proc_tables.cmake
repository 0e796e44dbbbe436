# The processing tables: time-varied-gain curves, imaging edge tables, fish
# sizing, matched-filter coefficients and antilogs, from data/sonar/ ->
# sonar_tables.h/.cpp in the build tree. The generator fails the build when a
# filled table does not reproduce a given row.
set(_sonar_proc_gen_dir ${CMAKE_BINARY_DIR}/generated/sonarproc)
set(_sonar_proc_gen ${_sonar_proc_gen_dir}/sonar_tables.h ${_sonar_proc_gen_dir}/sonar_tables.cpp)
set(_sonar_proc_data ${CMAKE_SOURCE_DIR}/data/sonar/tvg_curves.txt ${CMAKE_SOURCE_DIR}/data/sonar/sensitivity_edges.txt
    ${CMAKE_SOURCE_DIR}/data/sonar/fish_sizing.txt ${CMAKE_SOURCE_DIR}/data/sonar/matched_filter.txt)
corvel_generate(OUTPUT ${_sonar_proc_gen}
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_sonar_tables.py
  INPUTS ${_sonar_proc_data} ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS --header ${_sonar_proc_gen_dir}/sonar_tables.h --source ${_sonar_proc_gen_dir}/sonar_tables.cpp
       ${_sonar_proc_data})
corvel_use_generated(corvel_sonar NAME corvel_sonar_proc_tables_gen DIR ${_sonar_proc_gen_dir} OUTPUTS ${_sonar_proc_gen})
