# Fails when a source file in FOLDER includes a header of a folder in INSIDES,
# by default the library's insides (core/, payload/, engine/, lib/) and the
# window's parts (completion/, settings/): a program on the library sees only
# include/morvi/, as any user does.
# Usage: cmake -DFOLDER=<folder> [-DINSIDES=<folder>|<folder>...] -P public_headers_only.cmake
if(NOT INSIDES)
  set(INSIDES "core|payload|engine|lib|completion|settings")
endif()
file(GLOB sources ${FOLDER}/*.cpp ${FOLDER}/*.h)
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS ${source} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${INSIDES})/")
  foreach(hit IN LISTS hits)
    string(APPEND found "\n  ${source}: ${hit}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "internal headers included:${found}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files of ${FOLDER} include none of ${INSIDES}")
