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

# valgrind's memcheck over one scripted headless session of the whole program.
if(TARGET pixed_headless_shot)
  add_test(NAME valgrind.session
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/faults/valgrind_session.sh $<TARGET_FILE_DIR:pixed_headless_shot>)
  set_tests_properties(valgrind.session PROPERTIES TIMEOUT 300 LABELS valgrind)
endif()

# The window closed while a panel rises, and while it sinks after a save:
# the program ends with the break code, the terminal is restored, the disk
# holds nothing or the whole picture.
if(TARGET pixed_e2e_close)
  foreach(when rising sinking)
    add_test(NAME e2e.close_while_${when}
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/faults/close_during_animation.sh
                     $<TARGET_FILE_DIR:pixed> ${when})
    set_tests_properties(e2e.close_while_${when} PROPERTIES TIMEOUT 90 LABELS e2e)
  endforeach()
endif()
