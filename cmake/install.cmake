# Installation: `cmake --install` puts the library, the platform pieces and
# in-house libraries it links, every public header, the tras program with its
# manual page and completion, and the two ways for a host to find the
# library under the prefix, in three components (the Debian packages of
# cmake/package.cmake are made of them):
#   tras        bin/tras                                the host program
#               share/man/man1/tras.1.gz                its manual page (docs/)
#               share/bash-completion/completions/tras  its bash completion
#   libtrasdll  lib/libtrasdll.so.0 ...                 the library, the host library and the pieces they link
#   dev         lib/libtrasdll.so ...                   the names a link uses
#               include/trasdll/...                     headers, laid out as in the source tree
#                                                       ("platform/afx/cstring.h", "core/tras_param.h")
#               lib/cmake/TrasDll/                      find_package(TrasDll): TrasDll::trasdll
#               lib/pkgconfig/trasdll.pc                for builds without CMake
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

# Every piece carries the library's version in its file name, so that an
# installed host keeps the pieces it was linked with.
set_target_properties(${trasdll_dependency_targets} PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR})

# Installed into a folder of their own (a prefix such as ~/.local or
# /opt/trasdll), the libraries find each other beside themselves and the
# program finds them in ../lib, wherever the prefix is moved; in a folder the
# system's linker searches (/usr/lib/<arch> of a package) they need no path.
list(FIND CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES "${CMAKE_INSTALL_FULL_LIBDIR}" trasdll_libdir_is_system)
if(trasdll_libdir_is_system EQUAL -1)
  set_target_properties(trasdll ${trasdll_dependency_targets} PROPERTIES INSTALL_RPATH "$ORIGIN")
  if(TARGET tras)
    set_target_properties(tras PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  endif()
endif()
if(TARGET tras)
  install(TARGETS tras RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tras)
  # bash-completion's place for a command's completion, found on demand: under
  # the prefix, where bash-completion looks for ~/.local and /usr/local too.
  install(FILES ${PROJECT_SOURCE_DIR}/completion/tras
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT tras)
endif()

install(TARGETS trasdll ${trasdll_dependency_targets}
  EXPORT TrasDllTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libtrasdll NAMELINK_COMPONENT dev
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT libtrasdll)

foreach(dir core periods bookkeeping sales res module platform imports host)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/trasdll/${dir}
    COMPONENT dev
    FILES_MATCHING PATTERN "*.h")
endforeach()

set(trasdll_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/TrasDll)
install(EXPORT TrasDllTargets NAMESPACE TrasDll:: DESTINATION ${trasdll_cmake_dir} COMPONENT dev)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/TrasDllConfig.cmake
  "# TrasDll package: the target TrasDll::trasdll, with the platform pieces it\n"
  "# needs and the headers under include/trasdll.\n"
  "include(\"\${CMAKE_CURRENT_LIST_DIR}/TrasDllTargets.cmake\")\n")
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/TrasDllConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/TrasDllConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/TrasDllConfigVersion.cmake
  DESTINATION ${trasdll_cmake_dir} COMPONENT dev)

# pkg-config: the prefix is found from the file's own place (lib/pkgconfig,
# or lib/<arch>/pkgconfig), so the installation can be moved. A library in a
# folder of the system's linker needs no run path.
set(trasdll_pc_libs "-ltrasdll")
foreach(dep veldao kvdao veltools ordo)
  string(APPEND trasdll_pc_libs " -limports_${dep}")
endforeach()
string(APPEND trasdll_pc_libs " -lplatform_dao -lplatform_xbase -lplatform_afx")
file(RELATIVE_PATH trasdll_pc_to_prefix
  "${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "${CMAKE_INSTALL_PREFIX}")
string(REGEX REPLACE "/$" "" trasdll_pc_to_prefix "${trasdll_pc_to_prefix}")
set(trasdll_pc_rpath "")
if(trasdll_libdir_is_system EQUAL -1)
  set(trasdll_pc_rpath " -Wl,-rpath,\${libdir}")
endif()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/trasdll.pc
  "prefix=\${pcfiledir}/${trasdll_pc_to_prefix}\n"
  "libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}\n"
  "includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}/trasdll\n\n"
  "Name: TrasDll\n"
  "Description: Reads the FoxPro 2.6 tables of three older bookkeeping and sales programs\n"
  "Version: ${PROJECT_VERSION}\n"
  "Cflags: -I\${includedir}\n"
  "Libs: -L\${libdir}${trasdll_pc_rpath} ${trasdll_pc_libs}\n")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/trasdll.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
