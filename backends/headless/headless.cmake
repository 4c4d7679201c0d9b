# The headless device: key scripts in, the framebuffer and the 80 x 25 text
# grid out, a virtual clock. Tests and tools only (the benchmarks, the
# screenshot, the end-to-end rig's reference screens); the shipped programs
# never link it.
if(NOT BUILD_TESTING)
  return()
endif()

pixed_library(pixed_headless
  SOURCES backends/headless/headless_device.cpp
  LINKS pixed_graphics pixed_kit)
