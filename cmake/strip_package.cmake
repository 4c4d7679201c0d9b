# Run by CPack after the package's files are installed into its staging
# directory (CPACK_PRE_BUILD_SCRIPTS): strips the programs as Debian's tools
# do, the symbol tables and the .comment and .note sections (the compiler's
# name and version) taken out. The source tarball holds no programs.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program ${programs})
  execute_process(
    COMMAND "${CPACK_PIXED_STRIP}" --remove-section=.comment --remove-section=.note --strip-unneeded "${program}"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot strip ${program}")
  endif()
  message(STATUS "stripped ${program}")
endforeach()
if(NOT programs)
  message(FATAL_ERROR "no programs under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
