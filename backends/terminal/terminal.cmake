# The terminal: the text console on the terminal the program was started
# from (ANSI output, raw keys) and its signal handling. A library of its
# own over the graphics layer, with no SDL, for the devices that start from
# a terminal (the window's). Its tests are in tests/CMakeLists.txt.
if(EMSCRIPTEN)
  return()
endif()

pixed_library(pixed_terminal
  SOURCES
    backends/terminal/signals.cpp
    backends/terminal/text_console.cpp
  LINKS pixed_graphics)
