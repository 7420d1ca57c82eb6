# libtrasdll: the library itself, one shared library whose exported interface
# (the classes and functions marked AFX_EXPORT) is all that a host sees. Each
# of its folders is an object library of its own, trasdll_<folder>, that
# links only the layers below it (cmake/layers.cmake); the shared library is
# made of their objects.

# tras_library_part(<folder> SOURCES <file>... LINKS <target>...): the object
# library of one folder of the library, from exactly the files named.
function(tras_library_part folder)
  cmake_parse_arguments(PARSE_ARGV 1 part "" "" "SOURCES;LINKS")
  add_library(trasdll_${folder} OBJECT ${part_SOURCES})
  set_target_properties(trasdll_${folder} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(trasdll_${folder} PUBLIC ${part_LINKS})
  set_property(GLOBAL APPEND PROPERTY TRAS_LIBRARY_PARTS trasdll_${folder})
endfunction()

# tras_shared_of_parts(<target> <property>): a shared library of the
# project's version from the objects of the object libraries that the
# global property lists, with the tree's root (installed: include/trasdll)
# as its include folder.
function(tras_shared_of_parts target property)
  get_property(parts GLOBAL PROPERTY ${property})
  set(objects "")
  foreach(part IN LISTS parts)
    list(APPEND objects $<TARGET_OBJECTS:${part}>)
  endforeach()
  add_library(${target} SHARED ${objects})
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:include/trasdll>)
endfunction()

# tras_add_library(): libtrasdll from the objects of every part made so far.
function(tras_add_library)
  tras_shared_of_parts(trasdll TRAS_LIBRARY_PARTS)
  set_target_properties(trasdll PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(trasdll PUBLIC
    imports_veldao imports_veltools imports_kvdao imports_ordo platform_dao platform_xbase platform_afx)
endfunction()
