# morvi_shipped_word_list_source(<bytes.cpp> <tables.cpp> [<checker>]): build
# steps that write the shipped word list (data/WordList.txt) into a C++ source
# defining morvi::shippedWordListBytes(), and what the list needs into another
# defining morvi::shippedWordListCheckedByBuild() and morvi::shippedSimilarWords()
# (core/shipped_word_list.h). With <checker>, a host program target
# (cmake/check_word_list.cpp), the build checks the list with it and stops on a
# bad one, and it writes the tables; the programs then neither check the list
# nor build those tables again. Without (a cross build, which cannot run what
# it builds), the tables are empty and the programs do both. Each tree that
# needs the list adds the two sources to its own target.
function(morvi_shipped_word_list_source output tables)
  set(list ${CMAKE_SOURCE_DIR}/data/WordList.txt)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${list}
            -DOUTPUT=${output} -DHEADER=core/shipped_word_list.h
            -DFUNCTION=shippedWordListBytes -P ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake
    DEPENDS ${list} ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake
    COMMENT "Building the shipped word list into a source"
    VERBATIM)
  if(ARGC GREATER 2)
    add_custom_command(OUTPUT ${tables}
      COMMAND ${ARGV2} ${list} ${tables}
      DEPENDS ${list} ${ARGV2}
      COMMENT "Checking the shipped word list and building its tables"
      VERBATIM)
  else()
    set(text "// Written by CMake: a build that cannot run its programs leaves the check
// and the tables of the shipped list to them.
#include \"core/shipped_word_list.h\"

namespace morvi {

bool shippedWordListCheckedByBuild() { return false; }

ShippedSimilarWords shippedSimilarWords() { return {}; }

}  // namespace morvi
")
    set(old "")
    if(EXISTS ${tables})
      file(READ ${tables} old)
    endif()
    if(NOT old STREQUAL text)
      file(WRITE ${tables} "${text}")
    endif()
  endif()
endfunction()
