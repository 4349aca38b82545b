# With MORVI_DEBIAN_BUILD_FLAGS (the deb preset), the compiler and linker flags
# Debian builds its packages with, as dpkg-buildflags gives them with every
# hardening feature on: _FORTIFY_SOURCE, the strong stack protector, format
# checks, RELRO and immediate binding. They go before the build type's own
# flags, whose optimisation level therefore stays.
option(MORVI_DEBIAN_BUILD_FLAGS "Compile and link with the flags of dpkg-buildflags (hardening=+all)" OFF)
if(MORVI_DEBIAN_BUILD_FLAGS)
  find_program(MORVI_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(flag CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${MORVI_DPKG_BUILDFLAGS} --get ${flag}
      OUTPUT_VARIABLE MORVI_DEB_${flag} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  string(APPEND CMAKE_C_FLAGS " ${MORVI_DEB_CPPFLAGS} ${MORVI_DEB_CFLAGS}")
  string(APPEND CMAKE_CXX_FLAGS " ${MORVI_DEB_CPPFLAGS} ${MORVI_DEB_CXXFLAGS}")
  foreach(kind EXE SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${MORVI_DEB_LDFLAGS}")
  endforeach()
endif()
