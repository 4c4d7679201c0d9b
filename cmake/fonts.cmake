# Compiled-in fonts: a small generator of ours reads Debian's console font
# (console-setup-linux) and Hershey font data (hershey-fonts-data) at build
# time and writes their tables as C++ source, so the program needs no data
# files when it runs.
set(PIXED_CONSOLE_FONT /usr/share/consolefonts/Uni2-VGA8.psf.gz
    CACHE FILEPATH "8 x 8 PSF1 console font with a Unicode table (gzip-compressed)")
set(PIXED_HERSHEY_DIR /usr/share/hershey-fonts
    CACHE PATH "Folder of the Hershey .jhf fonts")
set(PIXED_TRIPLEX_JHF ${PIXED_HERSHEY_DIR}/rowmant.jhf)
set(PIXED_SIMPLEX_JHF ${PIXED_HERSHEY_DIR}/rowmans.jhf)
foreach(input ${PIXED_CONSOLE_FONT} ${PIXED_TRIPLEX_JHF} ${PIXED_SIMPLEX_JHF})
  if(NOT EXISTS ${input})
    message(FATAL_ERROR "Font data ${input} is missing; scripts/deps installs it.")
  endif()
endforeach()

add_executable(pixed_fontgen ${CMAKE_SOURCE_DIR}/platform/fontgen/fontgen.cpp)
target_compile_options(pixed_fontgen PRIVATE ${PIXED_WARNINGS})

set(PIXED_FONT_DIR ${CMAKE_BINARY_DIR}/generated)
set(PIXED_CONSOLE_PSF ${PIXED_FONT_DIR}/console_font.psf)
set(PIXED_FONT_SOURCE ${PIXED_FONT_DIR}/font_data.cpp)

add_custom_command(
  OUTPUT ${PIXED_CONSOLE_PSF}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PIXED_FONT_DIR}
  COMMAND sh -c "gzip -dc '${PIXED_CONSOLE_FONT}' > '${PIXED_CONSOLE_PSF}'"
  DEPENDS ${PIXED_CONSOLE_FONT}
  COMMENT "Unpacking the console font"
  VERBATIM)

add_custom_command(
  OUTPUT ${PIXED_FONT_SOURCE}
  COMMAND pixed_fontgen ${PIXED_CONSOLE_PSF} ${PIXED_TRIPLEX_JHF} ${PIXED_SIMPLEX_JHF}
          ${PIXED_FONT_SOURCE}
  DEPENDS pixed_fontgen ${PIXED_CONSOLE_PSF} ${PIXED_TRIPLEX_JHF} ${PIXED_SIMPLEX_JHF}
  COMMENT "Generating the compiled-in fonts"
  VERBATIM)

add_custom_target(pixed_fonts DEPENDS ${PIXED_FONT_SOURCE})
list(APPEND PIXED_GENERATED_SOURCES ${PIXED_FONT_SOURCE})
list(APPEND PIXED_GENERATED_DEPENDS pixed_fonts)
