# The program in the browser (emcmake cmake -B build-web): the editor on
# the browser device, and the page around it, the whole static site in
# build-web/site/.
#
# The device waits for keys, pauses and the browser's storage through
# asynchronous imports; Asyncify lets the program's plain blocking calls
# wait for them, and only those three are listed as asynchronous. The
# program ends by an exception caught at its entry, so every layer is
# built with exception catching (set in CMakeLists.txt).

# The numbers the page shares with the program, as the ES module
# page/shared.js (cmake/page_shared.cmake): in the native build for the
# page's unit tests, in the page's build for the site.
include(${PROJECT_SOURCE_DIR}/cmake/page_shared.cmake)
set(PIXED_PAGE_SHARED ${CMAKE_BINARY_DIR}/page/shared.js)
add_custom_command(
  OUTPUT ${PIXED_PAGE_SHARED}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DOUT=${PIXED_PAGE_SHARED}
          -P ${PROJECT_SOURCE_DIR}/cmake/page_shared.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/page_shared.cmake ${PROJECT_SOURCE_DIR}/graphics/page_shared.h
          ${PROJECT_SOURCE_DIR}/screen/layout.h
  COMMENT "Writing the page's shared numbers"
  VERBATIM)
add_custom_target(pixed_page_shared ALL DEPENDS ${PIXED_PAGE_SHARED})

if(NOT EMSCRIPTEN)
  pixed_include_rule(pixed SOURCES app/web/main.cpp app/web/web_png.cpp app/web/pointer_tool.cpp
                     LINKS pixed_editor pixed_web_unbuilt pixed_convert)
  return()
endif()

set(PIXED_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(PIXED_WEB_PAGE_DIR ${PROJECT_SOURCE_DIR}/app/web)

# The program: the editor on the browser device, with pixconv's palette
# mapping exported to the page beside the browser's codecs (web_png.cpp),
# and the pointer's tools for the page's buttons (pointer_tool.cpp). It is
# an ES module whose default export makes a new instance of the program
# (bridge.js imports it); the functions the page calls are those of
# graphics/page_shared.h.
pixed_executable(pixed SOURCES app/web/main.cpp app/web/web_png.cpp app/web/pointer_tool.cpp
                 LINKS pixed_editor pixed_web pixed_convert)
pixed_page_calls(PIXED_PAGE_CALLS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/graphics/page_shared.h)
list(TRANSFORM PIXED_PAGE_CALLS PREPEND "\"_")
list(TRANSFORM PIXED_PAGE_CALLS APPEND "\"")
list(JOIN PIXED_PAGE_CALLS "," PIXED_PAGE_CALLS)
target_link_options(pixed PRIVATE
  -sMODULARIZE
  -sEXPORT_ES6
  -sEXPORT_NAME=createPixed
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=[\"web_wait_key\",\"web_sleep_until\",\"web_keep_file\"]"
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=[\"_main\",${PIXED_PAGE_CALLS}]"
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"addRunDependency\",\"removeRunDependency\",\"stringToUTF8\",\"UTF8ToString\"]")
set_target_properties(pixed PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PIXED_WEB_SITE})

# The page's own files beside the program, the build's version in their
# addresses, and their compressed copies (app/web/site.cmake).
find_program(PIXED_GZIP gzip)
find_program(PIXED_BROTLI brotli)
set(PIXED_WEB_PAGE_FILES index.html start.js bridge.js fit.js inflate.js keyboard.js keys.js picture_list.js pictures.js
    png.js png_write.js deflate.js share_link.js zip.js pointer.js status.js icon.svg manifest.webmanifest sw.js
    site.cmake)
list(TRANSFORM PIXED_WEB_PAGE_FILES PREPEND ${PIXED_WEB_PAGE_DIR}/ OUTPUT_VARIABLE PIXED_WEB_PAGE_INPUTS)
add_custom_command(
  OUTPUT ${PIXED_WEB_SITE}/version.txt
  COMMAND ${CMAKE_COMMAND} -DSITE=${PIXED_WEB_SITE} -DPAGE=${PIXED_WEB_PAGE_DIR} -DSHARED=${PIXED_PAGE_SHARED}
          -DSOURCE=${PROJECT_SOURCE_DIR} -DGZIP=${PIXED_GZIP} -DBROTLI=${PIXED_BROTLI}
          -P ${PIXED_WEB_PAGE_DIR}/site.cmake
  DEPENDS pixed ${PIXED_PAGE_SHARED} ${PIXED_WEB_PAGE_INPUTS} ${PROJECT_SOURCE_DIR}/docs/pixed.svg
          ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/THIRD_PARTY_NOTICES.md
  COMMENT "Putting the site together"
  VERBATIM)
add_custom_target(pixed_page ALL DEPENDS ${PIXED_WEB_SITE}/version.txt)

# The editor's own work in WebAssembly under node (bench/web/), to weigh
# exception catching: build it here and with PIXED_WEB_CATCH_EXCEPTIONS=OFF.
if(TARGET pixed_headless)
  pixed_executable(pixed_wasm_throughput
    SOURCES bench/web/wasm_throughput.cpp
    LINKS pixed_editor pixed_headless)
  target_link_options(pixed_wasm_throughput PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1)
  set_target_properties(pixed_wasm_throughput PROPERTIES SUFFIX ".js" EXCLUDE_FROM_ALL ON)
endif()
