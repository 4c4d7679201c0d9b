# Measurements of the editor's own work (bench/editor/, see bench/README.md)
# and the reliability runs: the soak is part of the test suite
# (tests/soak_test.cpp), the fuzzing has cmake/fuzz.cmake, the valgrind run
# and the end-to-end faults are ctest tests added here.
find_package(benchmark REQUIRED)

set(PIXED_MEASURE_DIR ${CMAKE_SOURCE_DIR}/bench/editor)

# Headless throughput (Google Benchmark): grid-editor keys, full redraws.
add_executable(pixed_editor_bench ${PIXED_MEASURE_DIR}/throughput_bench.cpp)
target_link_libraries(pixed_editor_bench PRIVATE pixed_core benchmark::benchmark)
target_compile_options(pixed_editor_bench PRIVATE ${PIXED_WARNINGS})

if(TARGET pixed_window)
  # Animation timing, headless or in the window.
  add_executable(pixed_animations ${PIXED_MEASURE_DIR}/animations.cpp)
  target_link_libraries(pixed_animations PRIVATE pixed_window)
  target_compile_options(pixed_animations PRIVATE ${PIXED_WARNINGS})

  # The program with a measuring window device: start-up and key-to-screen
  # latency, written to PIXED_PROBE_REPORT.
  add_executable(pixed_probe ${PIXED_MEASURE_DIR}/probe.cpp)
  target_link_libraries(pixed_probe PRIVATE pixed_window)
  target_compile_options(pixed_probe PRIVATE ${PIXED_WARNINGS})
  set_target_properties(pixed_animations pixed_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()
set_target_properties(pixed_editor_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

add_test(NAME bench.editor_smoke
         COMMAND pixed_editor_bench --benchmark_min_time=0.01)
set_tests_properties(bench.editor_smoke PROPERTIES TIMEOUT 120 LABELS bench)
