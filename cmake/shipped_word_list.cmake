# morvi_shipped_word_list_source(<output.cpp>): a build step that writes the
# shipped word list (data/WordList.txt) into a C++ source defining
# morvi::shippedWordListBytes() (core/shipped_word_list.h). Each tree that
# needs the list adds the source to its own target.
function(morvi_shipped_word_list_source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/data/WordList.txt
            -DOUTPUT=${output} -DHEADER=core/shipped_word_list.h
            -DFUNCTION=shippedWordListBytes -P ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/data/WordList.txt ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake
    COMMENT "Building the shipped word list into a source"
    VERBATIM)
endfunction()
