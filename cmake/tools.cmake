# pixconv, the PNG converter beside the editor: its code in a library over
# the editor's PIX reader and writer (files/) and palettes (platform/), so
# the tests link it in-process; and the tool that makes the README's
# screenshot.
find_package(PNG REQUIRED)

file(GLOB PIXCONV_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/pixconv/*.cpp)
list(FILTER PIXCONV_SOURCES EXCLUDE REGEX "/pixconv/main\\.cpp$")

function(pixconv_library name core)
  add_library(${name} STATIC ${PIXCONV_SOURCES})
  target_link_libraries(${name} PUBLIC ${core} PNG::PNG)
  target_compile_options(${name} PRIVATE ${PIXED_WARNINGS})
endfunction()

pixconv_library(pixconv_lib pixed_core)
add_executable(pixconv ${CMAKE_SOURCE_DIR}/pixconv/main.cpp)
target_link_libraries(pixconv PRIVATE pixconv_lib)
target_compile_options(pixconv PRIVATE ${PIXED_WARNINGS})

# tests/pixconv_test.cpp is part of the test binaries.
if(TARGET pixed_tests)
  target_link_libraries(pixed_tests PRIVATE pixconv_lib)
  target_compile_definitions(pixed_tests PRIVATE PIXCONV_PROGRAM="$<TARGET_FILE:pixconv>")
  add_dependencies(pixed_tests pixconv)
endif()
if(PIXED_SANITIZERS AND TARGET pixed_tests_asan)
  pixconv_library(pixconv_lib_asan pixed_core_asan)
  target_link_libraries(pixed_tests_asan PRIVATE pixconv_lib_asan)
  target_compile_definitions(pixed_tests_asan PRIVATE PIXCONV_PROGRAM="$<TARGET_FILE:pixconv>")
  add_dependencies(pixed_tests_asan pixconv)
endif()

# The README's screenshot: the whole program on the headless device with a
# key script, the screen written as a PNG (scripts/screenshot runs it).
add_executable(pixed_screenshot ${CMAKE_SOURCE_DIR}/docs/screenshot.cpp)
target_link_libraries(pixed_screenshot PRIVATE pixconv_lib)
target_compile_options(pixed_screenshot PRIVATE ${PIXED_WARNINGS})

# The screenshot tool still runs the whole program to its last key.
add_test(NAME docs.screenshot
  COMMAND sh -c "mkdir -p \"$(dirname \"$2\")\" && $1 \"$2\" && [ -s \"$2\" ]" sh $<TARGET_FILE:pixed_screenshot> ${CMAKE_BINARY_DIR}/test-output/screenshot.png)
