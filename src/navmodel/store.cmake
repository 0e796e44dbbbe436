# Navigation store: the waypoint, group, route and saved-track tables, their
# item files and the current-track log. Every t_nav_*.cpp of this folder
# belongs to it, so that further modules of the store (the group tree, the
# transfer stream, the area statistics) join without a change here.
file(GLOB _navstore_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/t_nav_*.cpp)
corvel_add_library(corvel_navstore
  SOURCES ${_navstore_sources}
  DEPS corvel_navmath corvel_runtime corvel_icons
  INCLUDE ${CMAKE_CURRENT_SOURCE_DIR})
