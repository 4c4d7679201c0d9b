# The window device: the SDL window and the terminal console before it
# (pixed_window, over the graphics layer), and the program pixed, the
# editor on that device. Their tests are in tests/CMakeLists.txt.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

pixed_library(pixed_window
  SOURCES
    platform/sdl_device.cpp
    platform/sdl_event_wait.cpp
    platform/sdl_keys.cpp
    platform/sdl_pixels.cpp
    platform/terminal_console.cpp
    platform/terminal_signals.cpp
  LINKS pixed_graphics
  EXTERNAL PkgConfig::SDL2)

pixed_executable(pixed SOURCES core/main.cpp LINKS pixed_editor pixed_window)
