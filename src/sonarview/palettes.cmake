# The 2-D palettes: data/sonar/palettes_2d.txt -> sonar_palettes.h/.cpp in
# the build tree.
set(_palette_gen_dir ${CMAKE_BINARY_DIR}/generated/sonarview)
set(_palette_gen ${_palette_gen_dir}/sonar_palettes.h ${_palette_gen_dir}/sonar_palettes.cpp)
corvel_generate(OUTPUT ${_palette_gen}
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_sonar_palettes.py
  INPUTS ${CMAKE_SOURCE_DIR}/data/sonar/palettes_2d.txt ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS --header ${_palette_gen_dir}/sonar_palettes.h --source ${_palette_gen_dir}/sonar_palettes.cpp
       ${CMAKE_SOURCE_DIR}/data/sonar/palettes_2d.txt)
corvel_use_generated(corvel_sonarview NAME corvel_sonarview_palettes_gen DIR ${_palette_gen_dir}
  OUTPUTS ${_palette_gen})
