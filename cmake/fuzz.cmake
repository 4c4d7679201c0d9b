# Fuzzing with libFuzzer of the PIX load path, of pixconv's import, of the
# page's PNG conversions against pixconv's, and of the put-back of an
# interrupted save's backup.
#
# In the ordinary build this only adds the ctest tests: "fuzz.build"
# configures a build of its own with clang in build*/fuzz (PIXED_FUZZ=ON) and
# builds the fuzz targets there, "fuzz.pix_load", "fuzz.png_import",
# "fuzz.page_png" and "fuzz.put_back" run them for a short while
# (scripts/fuzz).
# In that build the targets pixed_fuzz_load, pixconv_fuzz_import,
# page_png_fuzz and put_back_fuzz are made:
# the layers compiled once more (suffix _fuzz) with coverage instrumentation,
# ASan and UBSan, linked with libFuzzer.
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

  pixed_executable(pixconv_fuzz_import SOURCES tests/fuzz/png_import_fuzz.cpp LINKS pixconv_lib_fuzz)
  target_link_options(pixconv_fuzz_import PRIVATE -fsanitize=fuzzer,address,undefined)

  pixed_executable(page_png_fuzz SOURCES tests/fuzz/page_png_fuzz.cpp LINKS pixconv_lib_fuzz)
  target_link_options(page_png_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)

  pixed_executable(put_back_fuzz SOURCES tests/fuzz/put_back_fuzz.cpp LINKS pixconv_lib_fuzz)
  target_link_options(put_back_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
else()
  # One build of the targets, then the runs (they may run side by side).
  add_test(NAME fuzz.build COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz --build ${CMAKE_BINARY_DIR}/fuzz --build-only)
  set_tests_properties(fuzz.build PROPERTIES TIMEOUT 900 LABELS "fuzz;long" FIXTURES_SETUP fuzz_build)
  foreach(run pix_load png_import page_png put_back)
    add_test(NAME fuzz.${run}
             COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz --build ${CMAKE_BINARY_DIR}/fuzz --no-build
                     --target ${run} --seconds ${PIXED_FUZZ_SECONDS})
    set_tests_properties(fuzz.${run} PROPERTIES TIMEOUT 900 LABELS "fuzz;long" FIXTURES_REQUIRED fuzz_build)
  endforeach()
endif()
