# The browser: its key names over the key map that the window shares
# (pixed_web_keys, built in every build, so that its table is tested beside
# the window's), and, built with emscripten (emcmake cmake -B build-web),
# the browser device (pixed_web). The program and the page around it are
# app/web/web_app.cmake's.
pixed_library(pixed_web_keys SOURCES
  backends/web/web_keys.cpp
  LINKS pixed_kit)

if(NOT EMSCRIPTEN)
  pixed_include_rule(pixed_web SOURCES backends/web/web_device.cpp
                     LINKS pixed_graphics pixed_kit pixed_web_keys pixed_base)
  return()
endif()

pixed_library(pixed_web SOURCES
  backends/web/web_device.cpp
  LINKS pixed_graphics pixed_kit pixed_web_keys pixed_base)

