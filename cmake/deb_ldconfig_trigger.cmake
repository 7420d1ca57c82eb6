# Run by cpack after it made the Debian packages (CPACK_POST_BUILD_SCRIPTS,
# with CPACK_PACKAGE_FILES): a package of shared libraries tells the system's
# linker cache through the ldconfig trigger, as Debian wants, instead of the
# postinst and postrm that cpack writes to run ldconfig itself. Only
# packages whose maintainer scripts are exactly those are changed (this
# project gives its packages no scripts of its own).
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${deb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  set(control "${tree}/DEBIAN")
  if(EXISTS "${control}/postinst")
    foreach(script postinst postrm)
      file(STRINGS "${control}/${script}" lines REGEX "^[^#]")
      foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(NOT line MATCHES "^(set -e|if \\[ \"\\$1\" = \"(configure|remove)\" \\]; then|ldconfig|fi)$")
          message(FATAL_ERROR "${deb}: ${script} does more than run ldconfig ('${line}'): left as it is")
        endif()
      endforeach()
      file(REMOVE "${control}/${script}")
    endforeach()
    file(WRITE "${control}/triggers" "activate-noawait ldconfig\n")
    file(CHMOD "${control}/triggers" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    execute_process(COMMAND dpkg-deb --root-owner-group --build "${tree}" "${deb}"
      OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
