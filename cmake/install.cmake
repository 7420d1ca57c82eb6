# Installation: `cmake --install` puts the library, the platform pieces and
# in-house libraries it links, every public header, the tras program and the
# two ways for a host to find them under the prefix:
#   lib/                      libtrasdll and its dependencies
#   include/trasdll/...       headers, laid out as in the source tree
#                             ("platform/afx/cstring.h", "core/tras_param.h")
#   lib/cmake/TrasDll/        package config: find_package(TrasDll) gives
#                             the target TrasDll::trasdll
#   lib/pkgconfig/trasdll.pc  for builds without CMake
#   bin/tras                  the host program
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(trasdll_dependency_targets
  platform_afx platform_xbase platform_dao
  imports_veltools imports_ordo imports_kvdao imports_veldao)
# The window presenter: tras links it, and so may a host that wants windows
# (TrasDll::platform_window); the library does not.
if(TARGET platform_window)
  list(APPEND trasdll_dependency_targets platform_window)
endif()

# The host library (libtrashost): the formats, dump, inventory and export
# that tras is made of, for other hosts (TrasDll::trashost).
if(TARGET trashost)
  list(APPEND trasdll_dependency_targets trashost)
endif()

# Installed libraries find each other beside themselves, and the program
# finds them in ../lib, wherever the prefix is moved.
set_target_properties(trasdll ${trasdll_dependency_targets} PROPERTIES INSTALL_RPATH "$ORIGIN")
if(TARGET tras)
  set_target_properties(tras PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  install(TARGETS tras RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(TARGETS trasdll ${trasdll_dependency_targets}
  EXPORT TrasDllTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(dir core periods bookkeeping sales res module platform imports host)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/trasdll/${dir}
    FILES_MATCHING PATTERN "*.h")
endforeach()

set(trasdll_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/TrasDll)
install(EXPORT TrasDllTargets NAMESPACE TrasDll:: DESTINATION ${trasdll_cmake_dir})
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/TrasDllConfig.cmake
  "# TrasDll package: the target TrasDll::trasdll, with the platform pieces it\n"
  "# needs and the headers under include/trasdll.\n"
  "include(\"\${CMAKE_CURRENT_LIST_DIR}/TrasDllTargets.cmake\")\n")
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/TrasDllConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/TrasDllConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/TrasDllConfigVersion.cmake
  DESTINATION ${trasdll_cmake_dir})

# pkg-config: the prefix is found from the file's own place, so the
# installation can be moved.
set(trasdll_pc_libs "-ltrasdll")
foreach(dep veldao kvdao veltools ordo)
  string(APPEND trasdll_pc_libs " -limports_${dep}")
endforeach()
string(APPEND trasdll_pc_libs " -lplatform_dao -lplatform_xbase -lplatform_afx")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/trasdll.pc
  "prefix=\${pcfiledir}/../..\n"
  "libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}\n"
  "includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}/trasdll\n\n"
  "Name: TrasDll\n"
  "Description: Reads the FoxPro 2.6 tables of three older bookkeeping and sales programs\n"
  "Version: ${PROJECT_VERSION}\n"
  "Cflags: -I\${includedir}\n"
  "Libs: -L\${libdir} -Wl,-rpath,\${libdir} ${trasdll_pc_libs}\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/trasdll.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
