# Fuzzing of the PIX load path with libFuzzer.
#
# In the ordinary build this only adds the ctest test "fuzz.pix_load", which
# configures a build of its own with clang in build*/fuzz (PIXED_FUZZ=ON),
# builds the fuzz target there and runs it for a short while (scripts/fuzz).
# In that build the target pixed_fuzz_load is made: the layers compiled once
# more (suffix _fuzz) with coverage instrumentation, ASan and UBSan, linked
# with libFuzzer.
option(PIXED_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
set(PIXED_FUZZ_SECONDS 60 CACHE STRING "Length of the fuzz run of the ctest test, in seconds")

if(PIXED_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PIXED_FUZZ needs clang (for example -DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  set(PIXED_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer -g
      -fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/tests/fuzz/coverage_ignore.txt)
  pixed_library_variant(_fuzz COMPILE ${PIXED_FUZZ_FLAGS})

  pixed_executable(pixed_fuzz_load SOURCES tests/fuzz/pix_load_fuzz.cpp
                   LINKS pixed_editor_fuzz pixed_headless_fuzz)
  target_link_options(pixed_fuzz_load PRIVATE -fsanitize=fuzzer,address,undefined)
else()
  add_test(NAME fuzz.pix_load
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz --build ${CMAKE_BINARY_DIR}/fuzz
                   --seconds ${PIXED_FUZZ_SECONDS})
  set_tests_properties(fuzz.pix_load PROPERTIES TIMEOUT 900 LABELS "fuzz;long")
endif()
