# Runs the layer check on trees of one file each, whose include is a case of
# the table below, and holds its outcome and message to the case:
#   [<file>|]<include line>|<expected: pass, or a text the failure must hold>
# The file defaults to platform/afx/utf8.cc. The checker reads
# cmake/layers.cmake beside itself, so each tree has the layers of the
# project: the library's (platform/afx at the bottom, platform/dao above it)
# and the host library's (host/base at its bottom, host/export at its top,
# cli above them all).
cmake_minimum_required(VERSION 3.25)
set(cases
  "#include <vector>|pass"
  "#include <sys/stat.h>|pass"
  "#include \"platform/afx/utf8.h\"|pass"
  "#include <platform/afx/utf8.h>|pass"
  "#include <platform/dao/dao_error_codes.h>|#include <platform/dao/dao_error_codes.h> runs against the layers: platform/afx may include only platform/afx\n"
  "#include \"platform/dao/dao_error_codes.h\"|#include \"platform/dao/dao_error_codes.h\" runs against the layers: platform/afx may include only platform/afx\n"
  "#  include   <cli/tras_main.h>|#include <cli/tras_main.h> runs against the layers"
  "#include <tests/support/temp_dir.h>|reaches tests/support, which is no layer"
  "host/export/sqlite_sink.cc|#include \"host/format/csv_writer.h\"|pass"
  "cli/export_command.cc|#include \"host/export/export_run.h\"|pass"
  "host/format/csv_writer.cc|#include \"host/export/export_sink.h\"|#include \"host/export/export_sink.h\" runs against the layers: host/format may include only"
  "host/inventory/inventory.cc|#include \"host/export/export_plan.h\"|runs against the layers: host/inventory may include only"
  "host/base/warning.cc|#include \"cli/command.h\"|runs against the layers: host/base may include only"
  "host/base/data_set_choice.cc|#include \"platform/window/window_presenter.h\"|runs against the layers: host/base may include only"
)
set(failed 0)
set(index 0)
foreach(case IN LISTS cases)
  math(EXPR index "${index} + 1")
  string(REPLACE "|" ";" parts "${case}")
  list(LENGTH parts count)
  set(file "platform/afx/utf8.cc")
  if(count EQUAL 3)
    list(POP_FRONT parts file)
  endif()
  list(GET parts 0 include_line)
  list(GET parts 1 expected)
  set(tree "${WORK}/${index}")
  file(REMOVE_RECURSE "${tree}")
  foreach(folder platform/afx platform/dao cli tests/support)
    file(MAKE_DIRECTORY "${tree}/${folder}")
  endforeach()
  file(WRITE "${tree}/${file}" "${include_line}\nint Utf8() { return 0; }\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CHECKER}
                  RESULT_VARIABLE result ERROR_VARIABLE message OUTPUT_QUIET)
  if(expected STREQUAL "pass")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "${include_line}: should pass, failed with:\n${message}")
      set(failed 1)
    endif()
  else()
    string(FIND "${message}" "${expected}" at)
    if(result EQUAL 0 OR at EQUAL -1)
      message(SEND_ERROR "${include_line}: should fail with \"${expected}\", got (${result}):\n${message}")
      set(failed 1)
    endif()
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "check_layers_test: cases failed")
endif()
