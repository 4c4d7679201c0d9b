# Measurements of the editor's own work (bench/editor/, see bench/README.md)
# and the reliability runs: the soak is part of the test suite
# (tests/soak_test.cpp), the fuzzing has cmake/fuzz.cmake, the valgrind run
# and the faults the real program meets (tests/faults/, ctest faults.*,
# labelled e2e as the other cases of a real window or terminal) are ctest
# tests added here.
find_package(benchmark REQUIRED)

# Headless throughput (Google Benchmark): grid-editor keys, full redraws.
pixed_executable(pixed_editor_bench SOURCES bench/editor/throughput_bench.cpp
                 LINKS pixed_editor pixed_headless benchmark::benchmark)
# Animation timing, headless or in the window.
pixed_executable(pixed_animations SOURCES bench/editor/animations.cpp
                 LINKS pixed_editor pixed_headless pixed_window)
# The program with a measuring window device: start-up and key-to-screen
# latency, written to PIXED_PROBE_REPORT.
pixed_executable(pixed_probe SOURCES bench/editor/probe.cpp
                 LINKS pixed_editor pixed_window)
set_target_properties(pixed_editor_bench pixed_animations pixed_probe PROPERTIES
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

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
    add_test(NAME faults.close_while_${when}
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/faults/close_during_animation.sh
                     $<TARGET_FILE_DIR:pixed> ${when})
    set_tests_properties(faults.close_while_${when} PROPERTIES TIMEOUT 90 LABELS e2e)
  endforeach()
endif()

# The display going away (the server ends, or breaks the connection) while
# a key is awaited, while a panel rises and while a save holds its
# temporary file: the program ends as when its window is closed.
if(TARGET pixed)
  foreach(when idle killed rising saving)
    add_test(NAME faults.display_gone_${when}
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/faults/display_gone.sh $<TARGET_FILE_DIR:pixed> ${when})
    set_tests_properties(faults.display_gone_${when} PROPERTIES TIMEOUT 90 LABELS e2e)
  endforeach()
  # ... and while the window is taken down at the program's end.
  add_test(NAME faults.display_gone_at_end
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/faults/display_gone_at_end.sh $<TARGET_FILE_DIR:pixed>)
  set_tests_properties(faults.display_gone_at_end PROPERTIES TIMEOUT 180 LABELS e2e)
endif()

# SIGTERM and SIGHUP (the terminal closed) while the window waits for a key,
# and while a save holds its temporary file: the save is finished, then the
# program ends with the break code.
if(TARGET pixed_window)
  foreach(sig TERM HUP)
    foreach(when idle saving)
      add_test(NAME faults.sig${sig}_while_${when}
               COMMAND bash ${CMAKE_SOURCE_DIR}/tests/faults/signal_while_saving.sh
                       $<TARGET_FILE_DIR:pixed> ${sig} ${when})
      set_tests_properties(faults.sig${sig}_while_${when} PROPERTIES TIMEOUT 90 LABELS e2e)
    endforeach()
  endforeach()
  add_test(NAME faults.sigHUP_while_saving_term_ignored
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/faults/signal_while_saving.sh
                   $<TARGET_FILE_DIR:pixed> HUP saving term-ignored)
  set_tests_properties(faults.sigHUP_while_saving_term_ignored PROPERTIES TIMEOUT 90 LABELS e2e)
endif()
