# Language text tables and the 8-bit character sets: data/text/ ->
# lang_text.h, lang_text.cpp and charset.h in the build tree.
set(_text_gen_dir ${CMAKE_BINARY_DIR}/generated/text)
file(GLOB _text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/text/strings/*.txt)
set(_text_outputs ${_text_gen_dir}/lang_text.h ${_text_gen_dir}/lang_text.cpp ${_text_gen_dir}/charset.h)
corvel_generate(OUTPUT ${_text_outputs}
  SCRIPT ${CMAKE_SOURCE_DIR}/tools/gen_text.py
  INPUTS ${CMAKE_SOURCE_DIR}/data/enums/language.txt ${CMAKE_SOURCE_DIR}/data/text/charset.txt
         ${_text_sources} ${CMAKE_SOURCE_DIR}/tools/genlib.py
  ARGS --languages ${CMAKE_SOURCE_DIR}/data/enums/language.txt
       --charset ${CMAKE_SOURCE_DIR}/data/text/charset.txt
       --out-dir ${_text_gen_dir} ${_text_sources})
corvel_use_generated(corvel_runtime NAME corvel_text_gen DIR ${_text_gen_dir} OUTPUTS ${_text_outputs})
