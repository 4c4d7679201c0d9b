# The program pixed: the editor on the window device.
if(EMSCRIPTEN)
  return()
endif()

pixed_executable(pixed SOURCES app/window/main.cpp LINKS pixed_editor pixed_window)
