# Program-wide enumerations: every table in data/enums/<name>.txt becomes the
# header <name>.h in the build tree, on corvel_runtime's public include path,
# so every library and test that links the runtime sees one definition.
set(CORVEL_ENUM_DIR ${CMAKE_BINARY_DIR}/generated/enums)
file(GLOB _enum_tables CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/enums/*.txt)
set(_enum_headers)
foreach(_table ${_enum_tables})
  get_filename_component(_stem ${_table} NAME_WE)
  set(_header ${CORVEL_ENUM_DIR}/${_stem}.h)
  corvel_generate(OUTPUT ${_header}
    SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_enums.py
    INPUTS ${_table} ${CMAKE_SOURCE_DIR}/tools/genlib.py
    ARGS --out ${_header} ${_table})
  list(APPEND _enum_headers ${_header})
endforeach()
corvel_use_generated(corvel_runtime NAME corvel_enums DIR ${CORVEL_ENUM_DIR} OUTPUTS ${_enum_headers})
