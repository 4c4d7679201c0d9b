# The window device: the SDL window for the graphics screen, with the
# terminal's console before it (pixed_window, over the graphics layer and
# the terminal), and the program pixed, the editor on that device. Their
# tests are in tests/CMakeLists.txt.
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

pixed_library(pixed_window
  SOURCES
    platform/window/display_loss.cpp
    platform/window/event_wait.cpp
    platform/window/sdl_keys.cpp
    platform/window/sdl_pointer.cpp
    platform/window/server_scaling.cpp
    platform/window/window_device.cpp
  LINKS pixed_graphics pixed_terminal
  EXTERNAL PkgConfig::SDL2 PkgConfig::X11 PkgConfig::X11_SCALING)

pixed_executable(pixed SOURCES platform/window/main.cpp LINKS pixed_editor pixed_window)
