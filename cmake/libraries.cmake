# How the layers are made: each is a static library with an explicit source
# list that links only the layers below it.
#
#   pixed_library(NAME SOURCES file... [LINKS layer...] [EXTERNAL target...]
#                 [DEPENDS target...])
#
# SOURCES are relative to the folder of the calling CMakeLists.txt (the
# source root for the layers) or absolute (generated files); LINKS names
# other pixed_library layers, EXTERNAL libraries found on the system (SDL2,
# libpng), DEPENDS targets that must be built first (the font generation).
# The library is defined at once, and remembered so that
# pixed_library_variant can build the same layers again with other flags.

# The files as absolute paths, relative ones taken from the calling
# CMakeLists.txt's folder, so that a variant made elsewhere finds them.
function(_pixed_absolute out)
  set(files "")
  foreach(file IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${file})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(pixed_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS;EXTERNAL;DEPENDS")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES)
    message(FATAL_ERROR "pixed_library(${name}): give SOURCES, and only SOURCES, LINKS, EXTERNAL, DEPENDS")
  endif()
  _pixed_absolute(sources ${arg_SOURCES})
  set_property(GLOBAL APPEND PROPERTY PIXED_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY PIXED_LIBRARY_${name}_SOURCES ${sources})
  set_property(GLOBAL PROPERTY PIXED_LIBRARY_${name}_LINKS ${arg_LINKS})
  set_property(GLOBAL PROPERTY PIXED_LIBRARY_${name}_EXTERNAL ${arg_EXTERNAL})
  set_property(GLOBAL PROPERTY PIXED_LIBRARY_${name}_DEPENDS ${arg_DEPENDS})
  _pixed_remember_target(${name} "${arg_LINKS}" "${sources}")
  _pixed_library_target(${name} "")
  _pixed_layer_check(${name})
endfunction()

# With the tests, each layer is also linked whole into an empty program
# with the layers it names and nothing else: a call into a layer above it,
# or beside it, fails that link.
function(_pixed_layer_check name)
  if(NOT BUILD_TESTING OR CMAKE_CROSSCOMPILING)
    return()
  endif()
  set(main ${PROJECT_BINARY_DIR}/layer_check/main.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
  add_executable(${name}_layer_check ${main})
  target_link_libraries(${name}_layer_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
  set_target_properties(${name}_layer_check PROPERTIES
                        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/layer_check)
endfunction()

# Makes NAME${suffix} from what pixed_library remembered, linking the same
# suffix of each layer below.
function(_pixed_library_target name suffix)
  get_property(sources GLOBAL PROPERTY PIXED_LIBRARY_${name}_SOURCES)
  get_property(links GLOBAL PROPERTY PIXED_LIBRARY_${name}_LINKS)
  get_property(external GLOBAL PROPERTY PIXED_LIBRARY_${name}_EXTERNAL)
  get_property(depends GLOBAL PROPERTY PIXED_LIBRARY_${name}_DEPENDS)
  set(target ${name}${suffix})
  if(suffix STREQUAL "")
    add_library(${target} STATIC ${sources})
  else()
    # Built only for the test binaries that link them.
    add_library(${target} STATIC EXCLUDE_FROM_ALL ${sources})
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${PIXED_WARNINGS})
  list(TRANSFORM links APPEND "${suffix}")
  target_link_libraries(${target} PUBLIC ${links} ${external})
  if(depends)
    add_dependencies(${target} ${depends})
  endif()
endfunction()

# Builds every layer defined so far once more as NAME${suffix}, compiled with
# COMPILE options and linked with LINK options; both pass on to whatever
# links the variant. The sanitizer build of the tests (suffix _asan) and the
# fuzz build (_fuzz) use it.
#
#   pixed_library_variant(SUFFIX [COMPILE option...] [LINK option...])
function(pixed_library_variant suffix)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "COMPILE;LINK")
  get_property(libraries GLOBAL PROPERTY PIXED_LIBRARIES)
  foreach(name IN LISTS libraries)
    _pixed_library_target(${name} ${suffix})
    target_compile_options(${name}${suffix} PUBLIC ${arg_COMPILE})
    target_link_options(${name}${suffix} PUBLIC ${arg_LINK})
  endforeach()
endfunction()

# A program or test binary of our own: explicit sources (relative to the
# calling CMakeLists.txt's folder), our warnings.
#
#   pixed_executable(NAME SOURCES file... [LINKS target...])
function(pixed_executable name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_SOURCES)
    message(FATAL_ERROR "pixed_executable(${name}): give SOURCES, and only SOURCES and LINKS")
  endif()
  _pixed_absolute(sources ${arg_SOURCES})
  _pixed_remember_target(${name} "${arg_LINKS}" "${sources}")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  target_compile_options(${name} PRIVATE ${PIXED_WARNINGS})
endfunction()

# The include check (the repo.includes_downward test): a file may include the
# headers of its own folder and of the folders whose layers its target links,
# directly or through others, and nothing else. pixed_library and
# pixed_executable remember each target's sources and links; this writes,
# for every folder that holds sources, the folders it may include from, and
# registers the test that reads every #include of those folders' files.
function(pixed_include_check)
  get_property(targets GLOBAL PROPERTY PIXED_CHECKED_TARGETS)
  set(folders "")
  foreach(target IN LISTS targets)
    _pixed_target_folders(${target} own)
    # The layers the target links, directly or through others.
    set(pending ${target})
    set(closure "")
    while(pending)
      list(POP_FRONT pending next)
      if(next IN_LIST closure)
        continue()
      endif()
      list(APPEND closure ${next})
      get_property(next_links GLOBAL PROPERTY PIXED_CHECKED_${next}_LINKS)
      list(APPEND pending ${next_links})
    endwhile()
    set(reachable "")
    foreach(linked IN LISTS closure)
      _pixed_target_folders(${linked} linked_folders)
      list(APPEND reachable ${linked_folders})
    endforeach()
    foreach(folder IN LISTS own)
      list(APPEND folders ${folder})
      string(MAKE_C_IDENTIFIER "${folder}" id)
      list(APPEND allowed_${id} ${reachable})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(content "set(PIXED_FOLDERS \"${folders}\")\n")
  foreach(folder IN LISTS folders)
    string(MAKE_C_IDENTIFIER "${folder}" id)
    list(REMOVE_DUPLICATES allowed_${id})
    string(APPEND content "set(PIXED_ALLOWED_${id} \"${allowed_${id}}\")\n")
  endforeach()
  set(layers ${PROJECT_BINARY_DIR}/include_check/layers.cmake)
  file(CONFIGURE OUTPUT ${layers} CONTENT "${content}")
  add_test(NAME repo.includes_downward
           COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DLAYERS=${layers}
                   -P ${PROJECT_SOURCE_DIR}/cmake/include_check.cmake)
endfunction()

# A target that this build does not make (the browser's, in a native build)
# still has its includes checked:
#
#   pixed_include_rule(NAME SOURCES file... [LINKS layer...])
function(pixed_include_rule name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  _pixed_absolute(sources ${arg_SOURCES})
  _pixed_remember_target(${name}_unbuilt "${arg_LINKS}" "${sources}")
endfunction()

function(_pixed_remember_target name links sources)
  set(in_tree "")
  foreach(file IN LISTS sources)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${file}" NORMALIZE inside)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${file}" NORMALIZE generated)
    if(inside AND NOT generated)
      list(APPEND in_tree ${file})
    endif()
  endforeach()
  set(pixed_links "")
  foreach(link IN LISTS links)
    # A variant (_asan, _fuzz) stands for its layer.
    string(REGEX REPLACE "\\$<[^:]*:([^>]*)>" "\\1" link "${link}")
    string(REGEX REPLACE "_(asan|fuzz)$" "" link "${link}")
    if(NOT link MATCHES "::")
      list(APPEND pixed_links ${link})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY PIXED_CHECKED_TARGETS ${name})
  set_property(GLOBAL PROPERTY PIXED_CHECKED_${name}_SOURCES ${in_tree})
  set_property(GLOBAL PROPERTY PIXED_CHECKED_${name}_LINKS ${pixed_links})
endfunction()

# The folders (relative to the source root) of a target's own sources.
function(_pixed_target_folders target out)
  get_property(sources GLOBAL PROPERTY PIXED_CHECKED_${target}_SOURCES)
  set(folders "")
  foreach(file IN LISTS sources)
    cmake_path(GET file PARENT_PATH folder)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()
