find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

file(GLOB PIXED_WINDOW_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/sdl_*.cpp
  ${CMAKE_SOURCE_DIR}/platform/terminal_*.cpp)
add_library(pixed_window STATIC ${PIXED_WINDOW_SOURCES})
target_link_libraries(pixed_window PUBLIC pixed_core PkgConfig::SDL2)
target_compile_options(pixed_window PRIVATE ${PIXED_WARNINGS})

add_executable(pixed ${CMAKE_SOURCE_DIR}/core/main.cpp)
target_link_libraries(pixed PRIVATE pixed_window)
target_compile_options(pixed PRIVATE ${PIXED_WARNINGS})
