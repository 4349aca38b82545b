# morvi_shipped_word_list_source(<output.cpp> [<checker>]): a build step that
# writes the shipped word list (data/WordList.txt) into a C++ source defining
# morvi::shippedWordListBytes() and morvi::shippedWordListCheckedByBuild()
# (core/shipped_word_list.h). With <checker>, a host program target that checks
# the list (cmake/check_word_list.cpp), the step runs it first and stops the build
# on a bad list; the programs then need not check the list again. Each tree that
# needs the list adds the source to its own target.
function(morvi_shipped_word_list_source output)
  set(list ${CMAKE_SOURCE_DIR}/data/WordList.txt)
  set(check "")
  set(checked false)
  if(ARGC GREATER 1)
    set(check COMMAND ${ARGV1} ${list})
    set(checked true)
  endif()
  add_custom_command(OUTPUT ${output}
    ${check}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${list}
            -DOUTPUT=${output} -DHEADER=core/shipped_word_list.h
            -DFUNCTION=shippedWordListBytes
            -DFLAG_FUNCTION=shippedWordListCheckedByBuild -DFLAG=${checked}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake
    DEPENDS ${list} ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake ${ARGV1}
    COMMENT "Building the shipped word list into a source"
    VERBATIM)
endfunction()
