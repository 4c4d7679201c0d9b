# Every #include "..." of the tree's own code runs downward: from a file of
# a folder, only to a header of that folder or of a folder whose layer the
# folder's targets link (LAYERS, written by pixed_include_check in
# cmake/libraries.cmake), or of a folder around it. Lists every include that
# breaks the rule and fails.
#
#   cmake -DSOURCE=ROOT -DLAYERS=FILE -P cmake/include_check.cmake
cmake_minimum_required(VERSION 3.25)
include(${LAYERS})
set(faults "")
set(count 0)
foreach(folder IN LISTS PIXED_FOLDERS)
  string(MAKE_C_IDENTIFIER "${folder}" id)
  set(allowed ${folder} ${PIXED_ALLOWED_${id}})
  # and the folders around it (bench/'s shared script, for bench/editor/)
  set(outer ${folder})
  while(outer MATCHES "/")
    cmake_path(GET outer PARENT_PATH outer)
    list(APPEND allowed ${outer})
  endwhile()
  file(GLOB files LIST_DIRECTORIES false ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      math(EXPR count "${count} + 1")
      cmake_path(GET header PARENT_PATH header_folder)
      if(header_folder STREQUAL "" AND EXISTS ${SOURCE}/${folder}/${header})
        continue()  # beside the file itself
      endif()
      if(NOT header_folder IN_LIST allowed)
        file(RELATIVE_PATH shown ${SOURCE} ${file})
        string(APPEND faults "  ${shown} includes ${header}: ${folder}/ may include only from ${allowed}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes that do not run downward:\n${faults}")
endif()
message(STATUS "${count} includes checked, all downward")
