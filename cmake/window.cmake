# The program: the terminal and the SDL window over the core, and the tests
# of the code that needs them (key translation, terminal keys, pixels).
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

file(GLOB PIXED_WINDOW_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/sdl_*.cpp
  ${CMAKE_SOURCE_DIR}/platform/terminal_*.cpp)

function(pixed_window_library name core)
  add_library(${name} STATIC ${PIXED_WINDOW_SOURCES})
  target_link_libraries(${name} PUBLIC ${core} PkgConfig::SDL2)
  target_compile_options(${name} PRIVATE ${PIXED_WARNINGS})
endfunction()

pixed_window_library(pixed_window pixed_core)

add_executable(pixed ${CMAKE_SOURCE_DIR}/core/main.cpp)
target_link_libraries(pixed PRIVATE pixed_window)
target_compile_options(pixed PRIVATE ${PIXED_WARNINGS})

# Tests of the window and terminal code that need no window.
find_package(GTest REQUIRED)
include(GoogleTest)
file(GLOB PIXED_WINDOW_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/window/*.cpp)

function(pixed_window_test_binary name window prefix)
  add_executable(${name} ${PIXED_WINDOW_TEST_SOURCES})
  target_link_libraries(${name} PRIVATE ${window} GTest::gtest GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${PIXED_WARNINGS})
  gtest_discover_tests(${name} TEST_PREFIX "${prefix}" DISCOVERY_MODE PRE_TEST
                       PROPERTIES TIMEOUT 120)
endfunction()

pixed_window_test_binary(pixed_window_tests pixed_window "")
if(PIXED_SANITIZERS)
  pixed_window_library(pixed_window_asan pixed_core_asan)
  pixed_window_test_binary(pixed_window_tests_asan pixed_window_asan "asan.")
endif()
