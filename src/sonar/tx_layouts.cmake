# The layouts of the older transmit-block builders: data/sonar/
# tx_older_builders.txt -> tx_older_layouts.h/.cpp in the build tree.
set(_tx_layouts_dir ${CMAKE_BINARY_DIR}/generated/txlayouts)
set(_tx_layouts_gen ${_tx_layouts_dir}/tx_older_layouts.h ${_tx_layouts_dir}/tx_older_layouts.cpp)
corvel_generate(OUTPUT ${_tx_layouts_gen}
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_tx_layouts.py
  INPUTS ${CMAKE_SOURCE_DIR}/data/sonar/tx_older_builders.txt ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS --header ${_tx_layouts_dir}/tx_older_layouts.h --source ${_tx_layouts_dir}/tx_older_layouts.cpp
       ${CMAKE_SOURCE_DIR}/data/sonar/tx_older_builders.txt)
corvel_use_generated(corvel_sonar NAME corvel_sonar_tx_layouts_gen DIR ${_tx_layouts_dir} OUTPUTS ${_tx_layouts_gen})
