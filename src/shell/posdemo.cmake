# The store demonstration's built-in script and its photos, both made from
# data/posdemo by tools/gen_pos_demo.py: the script as a header of the
# keyboard task, and every photo the script names as a PNG file in
# generated/posphoto (./run.sh puts them in the unit's photo folder).
set(_posdemo_script ${CMAKE_SOURCE_DIR}/data/posdemo/english.txt)
set(_posdemo_inputs ${_posdemo_script} ${CMAKE_SOURCE_DIR}/tools/icons/svgkit.py
  ${CMAKE_SOURCE_DIR}/tools/icons/gen_icons.py ${CMAKE_SOURCE_DIR}/tools/genlib.py)
set(_posdemo_header ${CMAKE_CURRENT_BINARY_DIR}/generated/posdemo/pos_script_english.h)
corvel_generate(
  OUTPUT ${_posdemo_header}
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_pos_demo.py
  INPUTS ${_posdemo_inputs}
  ARGS --script ${_posdemo_script} --header ${_posdemo_header})
corvel_use_generated(corvel_shell NAME corvel_pos_script_generate
  DIR ${CMAKE_CURRENT_BINARY_DIR}/generated/posdemo OUTPUTS ${_posdemo_header} PRIVATE)

find_program(CORVEL_RSVG_CONVERT rsvg-convert)
set(_posdemo_rsvg ${CORVEL_RSVG_CONVERT})
if(NOT _posdemo_rsvg)
  # The generator names the missing program when the photos are built.
  set(_posdemo_rsvg rsvg-convert)
endif()
set(_posdemo_list ${CMAKE_BINARY_DIR}/generated/posphoto.list)
corvel_generate(
  OUTPUT ${_posdemo_list}
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_pos_demo.py
  INPUTS ${_posdemo_inputs}
  ARGS --script ${_posdemo_script} --photos ${CMAKE_BINARY_DIR}/generated/posphoto
       --stamp ${_posdemo_list} --rsvg ${_posdemo_rsvg})
add_custom_target(pos_photos ALL DEPENDS ${_posdemo_list})
