# Unit conversion factors: data/units/conversion.txt -> unit_conversion_table.h.
set(_units_gen_dir ${CMAKE_BINARY_DIR}/generated/units)
corvel_generate(OUTPUT ${_units_gen_dir}/unit_conversion_table.h
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_units.py
  INPUTS ${CMAKE_SOURCE_DIR}/data/units/conversion.txt
         ${CMAKE_SOURCE_DIR}/data/enums/unit_type.txt ${CMAKE_SOURCE_DIR}/data/enums/data_type.txt
         ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS --out ${_units_gen_dir}/unit_conversion_table.h
       --units ${CMAKE_SOURCE_DIR}/data/enums/unit_type.txt
       --types ${CMAKE_SOURCE_DIR}/data/enums/data_type.txt
       ${CMAKE_SOURCE_DIR}/data/units/conversion.txt)
corvel_use_generated(corvel_runtime NAME corvel_units_gen DIR ${_units_gen_dir}
  OUTPUTS ${_units_gen_dir}/unit_conversion_table.h)
