# The transducer tables: data/sonar/transducers.txt and
# transducer_features.txt -> transducer_tables.h/.cpp in the build tree.
set(_sonar_gen_dir ${CMAKE_BINARY_DIR}/generated/sonar)
set(_sonar_gen ${_sonar_gen_dir}/transducer_tables.h ${_sonar_gen_dir}/transducer_tables.cpp)
corvel_generate(OUTPUT ${_sonar_gen}
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_transducers.py
  INPUTS ${CMAKE_SOURCE_DIR}/data/sonar/transducers.txt ${CMAKE_SOURCE_DIR}/data/sonar/transducer_features.txt
         ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS --header ${_sonar_gen_dir}/transducer_tables.h --source ${_sonar_gen_dir}/transducer_tables.cpp
       ${CMAKE_SOURCE_DIR}/data/sonar/transducers.txt ${CMAKE_SOURCE_DIR}/data/sonar/transducer_features.txt)
corvel_use_generated(corvel_sonar NAME corvel_sonar_tables_gen DIR ${_sonar_gen_dir} OUTPUTS ${_sonar_gen})
