# Puts the site together in SITE (cmake -P, run after the program is linked):
# the page's files beside pixed.js and pixed.wasm, the build's version (from
# the content of every file) written into the addresses index.html, the
# manifest and the service worker use, the licence and the font notices, and
# a compressed copy of each text file beside it (.gz, and .br where brotli
# is installed) for a server to send as it is.
#
#   cmake -DSITE=DIR -DPAGE=app/web -DSOURCE=ROOT [-DGZIP=...] [-DBROTLI=...] -P site.cmake
set(sources ${SITE}/pixed.js ${SITE}/pixed.wasm)
foreach(file page.js pointer.js pictures.js keys.js png.js icon.svg index.html manifest.webmanifest sw.js)
  list(APPEND sources ${PAGE}/${file})
endforeach()
list(APPEND sources ${SOURCE}/docs/pixed.svg ${SOURCE}/LICENSE ${SOURCE}/THIRD_PARTY_NOTICES.md)
set(all "")
foreach(file ${sources})
  file(SHA256 ${file} hash)
  string(APPEND all ${hash})
endforeach()
string(SHA256 all "${all}")
string(SUBSTRING ${all} 0 12 PIXED_WEB_VERSION)

foreach(file page.js pointer.js pictures.js keys.js png.js icon.svg)
  configure_file(${PAGE}/${file} ${SITE}/${file} COPYONLY)
endforeach()
foreach(file index.html manifest.webmanifest sw.js)
  configure_file(${PAGE}/${file} ${SITE}/${file} @ONLY)
endforeach()
configure_file(${SOURCE}/docs/pixed.svg ${SITE}/pixed.svg COPYONLY)
configure_file(${SOURCE}/LICENSE ${SITE}/LICENSE.txt COPYONLY)
configure_file(${SOURCE}/THIRD_PARTY_NOTICES.md ${SITE}/notices.txt COPYONLY)

file(GLOB old ${SITE}/*.gz ${SITE}/*.br)
if(old)
  file(REMOVE ${old})
endif()
foreach(file index.html page.js pointer.js pictures.js keys.js png.js pixed.js pixed.wasm icon.svg pixed.svg
             manifest.webmanifest sw.js LICENSE.txt notices.txt)
  if(GZIP)
    execute_process(COMMAND ${GZIP} -9 -n -k -f ${SITE}/${file} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip failed on ${file}")
    endif()
  endif()
  if(BROTLI)
    execute_process(COMMAND ${BROTLI} -q 11 -k -f ${SITE}/${file} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "brotli failed on ${file}")
    endif()
  endif()
endforeach()
file(WRITE ${SITE}/version.txt "${PIXED_WEB_VERSION}\n")
