# pixconv, the PNG converter beside the editor: its code in a library over
# the converter that the page shares, the PIX file library and the palettes
# (not the editor), so the tests link it in-process; and the tool that makes
# the README's screenshot.
find_package(PNG REQUIRED)

pixed_library(pixconv_lib
  SOURCES
    pixconv/pixconv.cpp
    pixconv/png_codec.cpp
  LINKS pixed_convert pixed_pixfile pixed_base
  EXTERNAL PNG::PNG ZLIB::ZLIB)

pixed_executable(pixconv SOURCES pixconv/main.cpp LINKS pixconv_lib)

if(BUILD_TESTING)
  # The README's screenshot: the whole program on the headless device with
  # a key script, the screen written as a PNG (scripts/screenshot runs it).
  pixed_executable(pixed_screenshot SOURCES docs/screenshot.cpp
                   LINKS pixed_editor pixed_headless pixconv_lib)

  # The screenshot tool still runs the whole program to its last key.
  add_test(NAME docs.screenshot
    COMMAND sh -c "mkdir -p \"$(dirname \"$2\")\" && $1 \"$2\" && [ -s \"$2\" ]" sh $<TARGET_FILE:pixed_screenshot> ${CMAKE_BINARY_DIR}/test-output/screenshot.png)
endif()
