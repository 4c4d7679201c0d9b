# The window device: the SDL window for the graphics screen, with the
# terminal's console before it (pixed_window, over the graphics layer, the
# kit and the terminal). Its tests are in tests/CMakeLists.txt; the program
# pixed on it is app/window/window_app.cmake's.
if(EMSCRIPTEN)
  return()
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# The X library itself, for the loss of the display (display_loss.h), and
# its shared memory and picture extensions, for the server's scaling
# (server_scaling.h).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(X11_SCALING REQUIRED IMPORTED_TARGET xext xrender)
# The speech server's client library (speech.h), and GDBus for the
# question whether the desktop's screen reader runs (screen_reader.h).
pkg_check_modules(SPEECHD REQUIRED IMPORTED_TARGET speech-dispatcher)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)

pixed_library(pixed_window
  SOURCES
    backends/window/display_loss.cpp
    backends/window/event_wait.cpp
    backends/window/sdl_keys.cpp
    backends/window/sdl_pointer.cpp
    backends/window/screen_reader.cpp
    backends/window/server_scaling.cpp
    backends/window/speech.cpp
    backends/window/speech_options.cpp
    backends/window/window_device.cpp
  LINKS pixed_graphics pixed_kit pixed_terminal
  EXTERNAL PkgConfig::SDL2 PkgConfig::X11 PkgConfig::X11_SCALING
           PkgConfig::SPEECHD PkgConfig::GIO)
