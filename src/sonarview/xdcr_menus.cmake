# The per-transducer menu lines and view layers: data/sonar/xdcr_menus.txt,
# with its texts resolved against data/text/strings/ and the transducer
# names of data/sonar/transducers.txt -> xdcr_menu_tables.h/.cpp.
set(_xdcr_gen_dir ${CMAKE_BINARY_DIR}/generated/sonar_menus)
set(_xdcr_gen ${_xdcr_gen_dir}/xdcr_menu_tables.h ${_xdcr_gen_dir}/xdcr_menu_tables.cpp)
file(GLOB _xdcr_strings CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/text/strings/*.txt)
corvel_generate(OUTPUT ${_xdcr_gen}
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_xdcr_menus.py
  INPUTS ${CMAKE_SOURCE_DIR}/data/sonar/xdcr_menus.txt ${CMAKE_SOURCE_DIR}/data/sonar/transducers.txt
         ${_xdcr_strings} ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS --header ${_xdcr_gen_dir}/xdcr_menu_tables.h --source ${_xdcr_gen_dir}/xdcr_menu_tables.cpp
       --transducers ${CMAKE_SOURCE_DIR}/data/sonar/transducers.txt
       ${CMAKE_SOURCE_DIR}/data/sonar/xdcr_menus.txt ${_xdcr_strings})
corvel_use_generated(corvel_sonarview NAME corvel_xdcr_menus_gen DIR ${_xdcr_gen_dir} OUTPUTS ${_xdcr_gen})

# The handler column of the transducer feature table (data/sonar/
# transducer_features.txt): the sonar walks the rows and calls each row's
# handler through the hooks the history task installs.
set(_handlers_gen_dir ${CMAKE_BINARY_DIR}/generated/sonarview)
set(_handlers_gen ${_handlers_gen_dir}/transducer_handlers.h ${_handlers_gen_dir}/transducer_handlers.cpp)
corvel_generate(OUTPUT ${_handlers_gen}
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_transducers.py
  INPUTS ${CMAKE_SOURCE_DIR}/data/sonar/transducers.txt ${CMAKE_SOURCE_DIR}/data/sonar/transducer_features.txt
         ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS --handlers-header ${_handlers_gen_dir}/transducer_handlers.h
       --handlers-source ${_handlers_gen_dir}/transducer_handlers.cpp
       ${CMAKE_SOURCE_DIR}/data/sonar/transducers.txt ${CMAKE_SOURCE_DIR}/data/sonar/transducer_features.txt)
corvel_use_generated(corvel_sonarview NAME corvel_transducer_handlers_gen DIR ${_handlers_gen_dir}
  OUTPUTS ${_handlers_gen})
