# The group tree's stand-in for the data screens it calls (weak; the screens'
# own module replaces it).
target_sources(corvel_navstore PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/standin_navgroups.cpp)
