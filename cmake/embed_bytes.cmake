# Writes a C++ source that holds a file's bytes, for programs that must work
# without the file beside them. Run as a script at build time:
#   cmake -DINPUT=file -DOUTPUT=source.cpp -DHEADER=core/x.h -DFUNCTION=name -P embed_bytes.cmake
# The source defines `std::span<const std::uint8_t> morvi::FUNCTION()`, declared
# in HEADER. A CMake script rather than a host tool, so that it also runs in a
# cross build.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes to a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
string(REGEX REPLACE "\n    $" "" bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)

set(text "// Generated from ${name} at build time: do not edit.
#include \"${HEADER}\"

namespace morvi {

namespace {

const std::uint8_t kBytes[${size}] = {
    ${bytes}
};

}  // namespace

std::span<const std::uint8_t> ${FUNCTION}() { return {kBytes, sizeof kBytes}; }

}  // namespace morvi
")
# Rewrite only on change, so that dependants do not rebuild for nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
