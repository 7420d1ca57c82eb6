# The Python module (python/), built where Debian's pybind11 and the
# development files of the system's python3 are found; TRAS_PYTHON_FOUND
# tells the tests whether it is there. The interpreter is /usr/bin/python3
# where it exists (another python3 first on PATH, such as a pyenv build,
# would give a module that the system's python cannot load); give
# -DPython_EXECUTABLE=... for another.
set(TRAS_PYTHON_FOUND FALSE)
if(TRAS_BUILD_PYTHON)
  if(NOT DEFINED Python_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python interpreter the module is built for")
  endif()
  find_package(Python 3.7 COMPONENTS Interpreter Development.Module)
  if(Python_FOUND)
    set(PYBIND11_FINDPYTHON ON)
    find_package(pybind11 2.6 CONFIG QUIET)
  endif()
  if(Python_FOUND AND pybind11_FOUND)
    set(TRAS_PYTHON_FOUND TRUE)
    add_subdirectory(python)
  else()
    message(STATUS "The Python module trasdll is not built: pybind11-dev and python3-dev are needed (tools/setup.sh)")
  endif()
endif()
