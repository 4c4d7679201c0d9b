# The page's own checks in the native suite, with no browser and no
# emscripten: ESLint 9 (tests/web/package.json) over the page's modules, its
# service worker, the browser cases and the page's benchmarks (page.lint),
# and node's unit tests of the page's pure functions (page.unit.*, in
# tests/web/unit/), which load the modules of app/web as the browser does,
# with the shared numbers this build writes (build/page/shared.js).
find_program(PIXED_NODE node)
if(NOT PIXED_NODE)
  message(STATUS "node not found: no page.lint, no page.unit.* (scripts/deps installs it)")
  return()
endif()
set(PIXED_PAGE_TEST_DIR ${CMAKE_CURRENT_LIST_DIR})

add_test(NAME page.lint
         COMMAND ${PIXED_NODE} ${PIXED_PAGE_TEST_DIR}/node_modules/eslint/bin/eslint.js --max-warnings 0
                 -c tests/web/eslint.config.js app/web tests/web bench/web
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(page.lint PROPERTIES TIMEOUT 120)

foreach(unit fit png inflate png_write share_link zip picture_list keys page_calls)
  add_test(NAME page.unit.${unit}
           COMMAND ${PIXED_NODE} --import ${PIXED_PAGE_TEST_DIR}/unit/register.mjs
                   ${PIXED_PAGE_TEST_DIR}/unit/${unit}.test.mjs)
  set_tests_properties(page.unit.${unit} PROPERTIES TIMEOUT 60
                       ENVIRONMENT "PIXED_PAGE_SHARED=${PIXED_PAGE_SHARED}")
endforeach()

# The page's palette PNG reader against pixconv's on the same files: a
# table of damaged files (page.unit.png_pixconv) and a property test with
# fast-check over generated and mutated files (page.png_property, a short
# run; scripts/fuzz --target page_png_property runs it for long). pixconv's answers
# come from png_probe (tests/web/png_probe.cpp), pixconv's own PNG reading.
pixed_executable(pixconv_png_probe SOURCES web/png_probe.cpp LINKS pixconv_lib)
foreach(unit png_pixconv png_property)
  add_test(NAME page.unit.${unit}
           COMMAND ${PIXED_NODE} --import ${PIXED_PAGE_TEST_DIR}/unit/register.mjs
                   ${PIXED_PAGE_TEST_DIR}/unit/${unit}.test.mjs)
  set_tests_properties(page.unit.${unit} PROPERTIES TIMEOUT 120
                       ENVIRONMENT "PIXED_PAGE_SHARED=${PIXED_PAGE_SHARED};PIXED_PNG_PROBE=$<TARGET_FILE:pixconv_png_probe>")
endforeach()
