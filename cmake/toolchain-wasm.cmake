# Debian's Emscripten, with its cache in the build tree (EM_CACHE, set by the
# wasm preset): Debian's own cache is read-only, so the tree gets a copy made of
# links to its prebuilt system libraries, in folders Emscripten may write to.
set(debian_cache /usr/share/emscripten/cache)
if(DEFINED ENV{EM_CACHE} AND NOT EXISTS "$ENV{EM_CACHE}/sysroot_install.stamp")
  file(MAKE_DIRECTORY "$ENV{EM_CACHE}")
  execute_process(COMMAND cp -rs ${debian_cache}/. "$ENV{EM_CACHE}" RESULT_VARIABLE copied)
  if(NOT copied EQUAL 0)
    message(FATAL_ERROR "Could not link Emscripten's cache ${debian_cache} into $ENV{EM_CACHE}")
  endif()
endif()
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
