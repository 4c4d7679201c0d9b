# Compiled-in fonts: a small generator of ours reads Debian's console font
# (console-setup-linux) and Hershey font data (hershey-fonts-data) at build
# time and writes their tables as C++ source (PIXED_FONT_SOURCE, made by the
# target pixed_fonts), so the program needs no data files when it runs. The
# tables are derived from that data and never committed.
#
# The generator runs during the build, so it is a host tool: a project of
# its own (graphics/fontgen) configured and built in host/fontgen with the
# compiler of the machine doing the build, the same one as the program's
# unless the build is cross-compiled (then PIXED_HOST_CXX_COMPILER, found
# on the PATH by default).
include(ExternalProject)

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

if(CMAKE_CROSSCOMPILING)
  find_program(PIXED_HOST_CXX_COMPILER NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH
               DOC "C++ compiler of the build machine, for the font generator")
  if(NOT PIXED_HOST_CXX_COMPILER)
    message(FATAL_ERROR "No C++ compiler for the build machine: set PIXED_HOST_CXX_COMPILER")
  endif()
else()
  set(PIXED_HOST_CXX_COMPILER ${CMAKE_CXX_COMPILER}
      CACHE FILEPATH "C++ compiler of the build machine, for the font generator")
endif()

set(PIXED_FONTGEN_DIR ${CMAKE_BINARY_DIR}/host/fontgen)
set(PIXED_FONTGEN ${PIXED_FONTGEN_DIR}/pixed_fontgen${CMAKE_HOST_EXECUTABLE_SUFFIX})
ExternalProject_Add(pixed_fontgen
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/graphics/fontgen
  BINARY_DIR ${PIXED_FONTGEN_DIR}
  PREFIX ${CMAKE_BINARY_DIR}/host/fontgen-steps
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${PIXED_HOST_CXX_COMPILER}
             -DCMAKE_BUILD_TYPE=Release
             -DPIXED_WERROR=${PIXED_WERROR}
  # Asks the generator's own build each time whether fontgen.cpp changed.
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${PIXED_FONTGEN}
  INSTALL_COMMAND "")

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
  COMMAND ${PIXED_FONTGEN} ${PIXED_CONSOLE_PSF} ${PIXED_TRIPLEX_JHF} ${PIXED_SIMPLEX_JHF}
          ${PIXED_FONT_SOURCE}
  DEPENDS pixed_fontgen ${PIXED_FONTGEN} ${PIXED_CONSOLE_PSF} ${PIXED_TRIPLEX_JHF}
          ${PIXED_SIMPLEX_JHF}
  COMMENT "Generating the compiled-in fonts"
  VERBATIM)

add_custom_target(pixed_fonts DEPENDS ${PIXED_FONT_SOURCE})
