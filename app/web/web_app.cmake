# The program in the browser (emcmake cmake -B build-web): the editor on
# the browser device, and the page around it, the whole static site in
# build-web/site/.
#
# The device waits for keys, pauses and the browser's storage through
# asynchronous imports; Asyncify lets the program's plain blocking calls
# wait for them, and only those three are listed as asynchronous. The
# program ends by an exception caught at its entry, so every layer is
# built with exception catching (set in CMakeLists.txt).
if(NOT EMSCRIPTEN)
  pixed_include_rule(pixed SOURCES app/web/main.cpp app/web/web_png.cpp app/web/pointer_tool.cpp
                     LINKS pixed_editor pixed_web_unbuilt pixed_convert)
  return()
endif()

set(PIXED_WEB_SITE ${CMAKE_BINARY_DIR}/site)
set(PIXED_WEB_PAGE_DIR ${PROJECT_SOURCE_DIR}/app/web)

# The program: the editor on the browser device, with pixconv's palette
# mapping exported to the page beside the browser's codecs (web_png.cpp),
# and the pointer's tools for the page's buttons (pointer_tool.cpp).
pixed_executable(pixed SOURCES app/web/main.cpp app/web/web_png.cpp app/web/pointer_tool.cpp
                 LINKS pixed_editor pixed_web pixed_convert)
target_link_options(pixed PRIVATE
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=[\"web_wait_key\",\"web_sleep_until\",\"web_keep_file\"]"
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_malloc\",\"_free\",\"_pixed_web_key\",\"_pixed_web_pointer\",\"_pixed_web_wheel\",\"_pixed_web_touch\",\"_pixed_png_export\",\"_pixed_png_import\",\"_pixed_png_import_indexed\",\"_pixed_png_data\",\"_pixed_png_length\",\"_pixed_png_width\",\"_pixed_png_height\",\"_pixed_png_message\",\"_pixed_set_pointer_tool\",\"_pixed_pointer_tool\",\"_pixed_step_mirror\",\"_pixed_mirror_mode\"]"
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"addRunDependency\",\"removeRunDependency\",\"stringToUTF8\",\"UTF8ToString\"]")
set_target_properties(pixed PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${PIXED_WEB_SITE})

# The page's own files beside the program, the build's version in their
# addresses, and their compressed copies (app/web/site.cmake).
find_program(PIXED_GZIP gzip)
find_program(PIXED_BROTLI brotli)
set(PIXED_WEB_PAGE_FILES index.html page.js pointer.js pictures.js keys.js png.js icon.svg manifest.webmanifest sw.js
    site.cmake)
list(TRANSFORM PIXED_WEB_PAGE_FILES PREPEND ${PIXED_WEB_PAGE_DIR}/ OUTPUT_VARIABLE PIXED_WEB_PAGE_INPUTS)
add_custom_command(
  OUTPUT ${PIXED_WEB_SITE}/version.txt
  COMMAND ${CMAKE_COMMAND} -DSITE=${PIXED_WEB_SITE} -DPAGE=${PIXED_WEB_PAGE_DIR}
          -DSOURCE=${PROJECT_SOURCE_DIR} -DGZIP=${PIXED_GZIP} -DBROTLI=${PIXED_BROTLI}
          -P ${PIXED_WEB_PAGE_DIR}/site.cmake
  DEPENDS pixed ${PIXED_WEB_PAGE_INPUTS} ${PROJECT_SOURCE_DIR}/docs/pixed.svg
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
