# Benchmarks (Google Benchmark): built with everything, run by hand (see
# bench/README.md); ctest only checks that they start and run briefly.
find_package(benchmark REQUIRED)
if(NOT TARGET pixed_window)
  return()
endif()

file(GLOB PIXED_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
add_executable(pixed_bench ${PIXED_BENCH_SOURCES})
target_link_libraries(pixed_bench PRIVATE pixed_window benchmark::benchmark)
target_compile_options(pixed_bench PRIVATE ${PIXED_WARNINGS})

add_test(NAME bench.smoke
         COMMAND pixed_bench --benchmark_filter=BM_ConvertRows --benchmark_min_time=0.01)
set_tests_properties(bench.smoke PROPERTIES TIMEOUT 60 LABELS bench)
