# Run by CPack once the files of each package are staged: gives every package
# what Debian wants beside the installed files, which a plain install does not
# need: static libraries stripped, man pages compressed, the copyright file and a compressed changelog in
# usr/share/doc/<package>/.
foreach(pair IN LISTS CPACK_MORVI_PACKAGE_NAMES)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 component)
  list(GET pair 1 package)
  set(root "${CPACK_TEMPORARY_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")
  if(NOT IS_DIRECTORY "${root}")
    continue()
  endif()
  # Static libraries as Debian strips them: no debugging sections, no compiler
  # notes, deterministic archive headers (the shared library and the program
  # are stripped whole by the install rules, CPACK_STRIP_FILES).
  file(GLOB_RECURSE archives "${root}/lib/*.a")
  foreach(archive IN LISTS archives)
    execute_process(COMMAND strip --strip-debug --remove-section=.comment --remove-section=.note
      --enable-deterministic-archives "${archive}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "strip failed on ${archive}")
    endif()
  endforeach()
  # The program and the shared library without the compiler's notes, as
  # Debian's own packages strip them.
  file(GLOB_RECURSE elves "${root}/bin/*" "${root}/lib/*.so.*")
  foreach(elf IN LISTS elves)
    if(NOT IS_SYMLINK "${elf}")
      execute_process(COMMAND strip --remove-section=.comment --remove-section=.note "${elf}"
        RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "strip failed on ${elf}")
      endif()
    endif()
  endforeach()
  file(GLOB_RECURSE pages "${root}/share/man/*.[1-9]")
  foreach(page IN LISTS pages)
    execute_process(COMMAND gzip -n -9 -f "${page}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip failed on ${page}")
    endif()
  endforeach()
  set(doc "${root}/share/doc/${package}")
  file(MAKE_DIRECTORY "${doc}")
  # The copyright file holds the licence in Debian's form; a second copy of it
  # is what Debian asks packages not to carry.
  file(REMOVE "${doc}/LICENSE")
  file(COPY "${CPACK_MORVI_DEB_FILES}/copyright" DESTINATION "${doc}")
  # A native package (no Debian revision): its changelog is changelog.gz.
  execute_process(COMMAND gzip -n -9 -c "${CPACK_MORVI_DEB_FILES}/changelog"
    OUTPUT_FILE "${doc}/changelog.gz" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${CPACK_MORVI_DEB_FILES}/changelog")
  endif()
  file(CHMOD "${doc}/copyright" "${doc}/changelog.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
