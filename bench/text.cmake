# Text: a menu line drawn through the font caches, beside the same glyphs
# rendered with plain FreeType calls (glyphs per second; ratio at the end).
if(TARGET corvel_text)
  find_package(Freetype REQUIRED)
  corvel_add_bench(text_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/text_bench.cpp
    LIBS corvel_text Freetype::Freetype)
endif()
