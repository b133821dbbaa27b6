# The literal digit-by-digit routines the fast ones are checked against, one
# library for the tests and the fuzz targets alike (built once per build tree).
if(NOT TARGET vantorel_reference)
  add_library(vantorel_reference STATIC ${CMAKE_CURRENT_LIST_DIR}/reference.cpp)
  target_link_libraries(vantorel_reference PUBLIC vantorel_runtime)
  target_include_directories(vantorel_reference PUBLIC ${CMAKE_CURRENT_LIST_DIR})
endif()
