# The offline page for the packages of the other trees: morvi.html is built in
# its own tree (the wasm preset, build/wasm) by the target morvi_web_page, and
# found at MORVI_WEB_PAGE. Only trees that package it (MORVI_WITH_PAGE: the deb
# and windows presets) build it, so that the everyday trees need no Emscripten.
option(MORVI_WITH_PAGE "Build the offline page (wasm preset) and put it in the packages" OFF)
set(MORVI_WEB_PAGE ${CMAKE_SOURCE_DIR}/build/wasm/bin/morvi.html)
if(MORVI_WITH_PAGE AND NOT TARGET morvi_web_page)
  add_custom_target(morvi_web_page ALL
    COMMAND sh -c "test -f build/wasm/CMakeCache.txt || ${CMAKE_COMMAND} --preset wasm >/dev/null"
    COMMAND ${CMAKE_COMMAND} --build --preset wasm --target morvi_page
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    BYPRODUCTS ${MORVI_WEB_PAGE}
    COMMENT "Building the offline page in build/wasm"
    VERBATIM)
endif()
