# The Debian packages, made by `cpack -G DEB` from a build configured for
# /usr (the preset "package"; tools/package.sh builds them, checks them with
# lintian and says where they are). One package per install component of
# cmake/install.cmake:
#   tras             (component tras)        the program, its manual page and completion
#   libtrasdll0      (component libtrasdll)  the library and the platform pieces it links
#   libtrasdll-dev   (component dev)         headers, the CMake package, trasdll.pc and the
#                                            names a link uses
#   python3-trasdll  (component python)      the Python module, where the build has one: its
#                                            install rules put it into the component python,
#                                            under lib/python3/dist-packages, before this file
#                                            is included (the end of the top CMakeLists.txt)
# Each depends on what dpkg-shlibdeps finds its programs and libraries need,
# and on libtrasdll0 of the same version.

set(TRAS_PACKAGE_MAINTAINER "TrasDll maintainers <maintainers@trasdll.example>"
  CACHE STRING "The Maintainer of the Debian packages")

# The packages' changelog names the version they hold.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog trasdll_changelog_top LIMIT_COUNT 1)
if(NOT trasdll_changelog_top MATCHES "^trasdll \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with '${trasdll_changelog_top}': "
    "give it an entry for version ${PROJECT_VERSION} first")
endif()

get_cmake_property(trasdll_components COMPONENTS)
set(trasdll_packaged tras libtrasdll dev)
if("python" IN_LIST trasdll_components)
  list(APPEND trasdll_packaged python)
endif()

# The changelog, compressed as Debian keeps it, and the copyright, in every package.
add_custom_command(
  OUTPUT packaging/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory packaging
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog packaging/changelog
  COMMAND gzip -9 --no-name --force packaging/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)

set(trasdll_package_tras tras)
set(trasdll_package_libtrasdll libtrasdll${PROJECT_VERSION_MAJOR})
set(trasdll_package_dev libtrasdll-dev)
set(trasdll_package_python python3-trasdll)
foreach(component IN LISTS trasdll_packaged)
  set(name ${trasdll_package_${component}})
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${name})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${name} COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trasdll)
set(CPACK_PACKAGE_VENDOR "TrasDll")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TRAS_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_COMPONENTS_ALL ${trasdll_packaged})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The shlibs file of the library package: a program linked with it depends on that very version.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY "=")
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_ldconfig_trigger.cmake)
# dpkg-shlibdeps finds the project's own libraries where the build made them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "")
foreach(target trasdll ${trasdll_dependency_targets})
  get_target_property(dir ${target} BINARY_DIR)
  list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${dir})
endforeach()
list(REMOVE_DUPLICATES CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS)
# A dependency on another package of this build is one on its very version.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_COMPONENT_TRAS_DEPENDS libtrasdll)
set(CPACK_DEBIAN_TRAS_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_TRAS_DESCRIPTION
  "migrates the data of old bookkeeping and sales installations
tras reads the FoxPro 2.6 tables (DBF files with FPT/DBT memo files) of
three older source programs, two bookkeeping programs and one sales
program, from an installation copied off the old machine. It lists the
companies and accounting periods an installation keeps, checks every
table, and writes the data into SQLite or PostgreSQL, typed and counted
back, or out as UTF-8 CSV and JSON Lines.")

set(CPACK_DEBIAN_LIBTRASDLL_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_LIBTRASDLL_DESCRIPTION
  "class library reading old bookkeeping and sales tables
TrasDll is the class library that a data-transfer host loads to read the
FoxPro 2.6 tables of three older source programs (two bookkeeping
programs and one sales program): their companies, accounting periods and
tables, through recordset classes, with the code pages of Polish DOS and
Windows machines.
.
This package holds the shared library and the platform libraries it links.")

set(CPACK_COMPONENT_DEV_DEPENDS libtrasdll)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DESCRIPTION
  "class library reading old bookkeeping and sales tables - development files
TrasDll is the class library that a data-transfer host loads to read the
FoxPro 2.6 tables of three older source programs (two bookkeeping
programs and one sales program).
.
This package holds the headers, the CMake package (find_package(TrasDll)
gives the target TrasDll::trasdll) and the pkg-config file trasdll.pc.")

set(CPACK_COMPONENT_PYTHON_DEPENDS libtrasdll)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
# The extension is built for one version of the interpreter (its ABI tag
# names it): the package takes that version.
if(DEFINED Python_VERSION_MAJOR)
  math(EXPR trasdll_python_next "${Python_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}), python3 (<< ${Python_VERSION_MAJOR}.${trasdll_python_next})")
else()
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS python3)
endif()
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
  "Python module of TrasDll, reading old bookkeeping and sales tables
The module trasdll gives Python programs the TrasDll library, which reads
the FoxPro 2.6 tables of three older source programs (two bookkeeping
programs and one sales program).")

include(CPack)
