# libtrasdll: the library itself, a shared library whose exported interface
# (the classes and functions marked AFX_EXPORT) is all that a host sees.
file(GLOB trasdll_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/core/*.cc
  ${PROJECT_SOURCE_DIR}/periods/*.cc
  ${PROJECT_SOURCE_DIR}/bookkeeping/*.cc
  ${PROJECT_SOURCE_DIR}/sales/*.cc
  ${PROJECT_SOURCE_DIR}/res/*.cc
  ${PROJECT_SOURCE_DIR}/module/*.cc)
add_library(trasdll SHARED ${trasdll_sources})
set_target_properties(trasdll PROPERTIES
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR})
target_include_directories(trasdll PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
  $<INSTALL_INTERFACE:include/trasdll>)
target_link_libraries(trasdll PUBLIC
  imports_veldao imports_veltools imports_kvdao imports_ordo platform_dao platform_xbase platform_afx)
