# Benchmarks (Google Benchmark): built with the tests, run by hand (see
# bench/README.md); ctest only checks that they start and run briefly.
find_package(benchmark REQUIRED)

pixed_executable(pixed_bench SOURCES bench/present_bench.cpp
                 LINKS pixed_window benchmark::benchmark)

add_test(NAME bench.smoke
         COMMAND pixed_bench --benchmark_filter=BM_ConvertRows --benchmark_min_time=0.01)
set_tests_properties(bench.smoke PROPERTIES TIMEOUT 60 LABELS bench)
