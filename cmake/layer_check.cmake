# check_layers: holds every include of the layered folders to the table of
# cmake/layers.cmake (the script cmake/check_layers.cmake). It runs whenever
# one of those files changes, before anything of the project compiles, so
# that an include against the layers fails the build.
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
file(GLOB top_entries RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*)
set(layered_files "")
foreach(top IN LISTS top_entries)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${top} AND NOT top MATCHES "^\\." AND NOT top IN_LIST TRAS_LAYERS_OUTSIDE)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${top}/*.h ${PROJECT_SOURCE_DIR}/${top}/*.cc)
    list(APPEND layered_files ${files})
  endif()
endforeach()
set(layer_stamp ${CMAKE_BINARY_DIR}/layers_checked.stamp)
add_custom_command(OUTPUT ${layer_stamp}
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${layer_stamp}
          -P ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake
  DEPENDS ${layered_files} ${CMAKE_CURRENT_LIST_DIR}/layers.cmake ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake
  COMMENT "Checking that includes run down the layers"
  VERBATIM)
add_custom_target(check_layers ALL DEPENDS ${layer_stamp})
