# Puts the site together in SITE (cmake -P, run after the program is linked):
# the page's files and its shared numbers (SHARED, made by
# cmake/page_shared.cmake) beside pixed.js and pixed.wasm, the build's
# version (from the content of every file) written into the addresses
# index.html, the manifest, the service worker and the page's modules use,
# the licence and the font notices, and a compressed copy of each text file
# beside it (.gz, and .br where brotli is installed) for a server to send as
# it is.
#
#   cmake -DSITE=DIR -DPAGE=app/web -DSHARED=FILE -DSOURCE=ROOT [-DGZIP=...] [-DBROTLI=...] -P site.cmake

# The page's ES modules, start.js the one index.html starts; each imports
# the others by their address with the version, so that every module is
# fetched once and kept.
set(modules start.js bridge.js fit.js inflate.js keyboard.js keys.js picture_list.js pictures.js png.js png_write.js
    deflate.js share_link.js zip.js pointer.js status.js)
set(configured index.html manifest.webmanifest sw.js)
set(sources ${SITE}/pixed.js ${SITE}/pixed.wasm ${SHARED})
foreach(file ${modules} icon.svg ${configured})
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

# What the page asks for beyond itself: the service worker keeps them all,
# and index.html asks for the modules and the program at once (rather than
# one import after the other).
set(PIXED_WEB_CACHED ${modules} shared.js pixed.js pixed.wasm icon.svg pixed.svg manifest.webmanifest)
list(JOIN PIXED_WEB_CACHED " " PIXED_WEB_CACHED)
set(PIXED_WEB_PRELOADS "")
foreach(file ${modules} shared.js pixed.js)
  if(NOT file STREQUAL "start.js")
    string(APPEND PIXED_WEB_PRELOADS "<link rel=\"modulepreload\" href=\"${file}?v=${PIXED_WEB_VERSION}\">\n")
  endif()
endforeach()
string(STRIP "${PIXED_WEB_PRELOADS}" PIXED_WEB_PRELOADS)

foreach(file ${modules} shared.js)
  if(file STREQUAL "shared.js")
    file(READ ${SHARED} text)
  else()
    file(READ ${PAGE}/${file} text)
  endif()
  string(REGEX REPLACE "from '\\./([a-z_]+\\.js)'" "from './\\1?v=${PIXED_WEB_VERSION}'" text "${text}")
  file(WRITE ${SITE}/${file} "${text}")
endforeach()
configure_file(${PAGE}/icon.svg ${SITE}/icon.svg COPYONLY)
configure_file(${SOURCE}/docs/pixed.svg ${SITE}/pixed.svg COPYONLY)
foreach(file index.html manifest.webmanifest)
  configure_file(${PAGE}/${file} ${SITE}/${file} @ONLY)
endforeach()
# The service worker checks each file it keeps against this build's list:
# the SHA-256 of each file as written here ("./" the page itself).
set(PIXED_WEB_HASHES "{\"./\":\"")
file(SHA256 ${SITE}/index.html hash)
string(APPEND PIXED_WEB_HASHES "${hash}\"")
string(REPLACE " " ";" cached "${PIXED_WEB_CACHED}")
foreach(file ${cached})
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND PIXED_WEB_HASHES ",\"${file}\":\"${hash}\"")
endforeach()
string(APPEND PIXED_WEB_HASHES "}")
configure_file(${PAGE}/sw.js ${SITE}/sw.js @ONLY)
configure_file(${SOURCE}/LICENSE ${SITE}/LICENSE.txt COPYONLY)
configure_file(${SOURCE}/THIRD_PARTY_NOTICES.md ${SITE}/notices.txt COPYONLY)

file(GLOB old ${SITE}/*.gz ${SITE}/*.br)
if(old)
  file(REMOVE ${old})
endif()
foreach(file index.html ${modules} shared.js pixed.js pixed.wasm icon.svg pixed.svg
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
