# Installation (`cmake --install build [--prefix DIR]`) and the Debian
# package (scripts/package runs CPack): the two programs in bin/, their
# manual pages, the desktop entry and its icon.
include(GNUInstallDirs)

set(PIXED_DOCS ${CMAKE_SOURCE_DIR}/docs)
set(PIXED_STAGE ${CMAKE_BINARY_DIR}/share)

if(TARGET pixed)
  install(TARGETS pixed RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET pixconv)
  install(TARGETS pixconv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# Manual pages, compressed as Debian keeps them.
find_program(PIXED_GZIP gzip REQUIRED)
set(PIXED_MAN_PAGES "")
foreach(page pixed.1 pixconv.1)
  set(out ${PIXED_STAGE}/man/${page}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PIXED_STAGE}/man
    COMMAND ${PIXED_GZIP} -9 -n -c ${PIXED_DOCS}/${page} > ${out}
    DEPENDS ${PIXED_DOCS}/${page}
    COMMENT "Compressing ${page}" VERBATIM)
  list(APPEND PIXED_MAN_PAGES ${out})
endforeach()

# The icon: a PIX picture of the docs, exported by pixconv at the hicolor
# sizes (16 pixels at scale 1), its black background (colour 0) transparent;
# its eyes and mouth are colour 16, black in the 256 colours. A cross build
# cannot run the pixconv it builds, and installs the scalable icon alone.
set(PIXED_ICON_SIZES 16 32 48 64 128 256)
set(PIXED_ICONS "")
if(TARGET pixconv AND NOT CMAKE_CROSSCOMPILING)
  foreach(size ${PIXED_ICON_SIZES})
    math(EXPR scale "${size} / 16")
    set(icon ${PIXED_STAGE}/icons/${size}/pixed.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PIXED_STAGE}/icons/${size}
      COMMAND $<TARGET_FILE:pixconv> export ${PIXED_DOCS}/pixed-icon.PIX ${icon}
              --scale ${scale} --transparent 0 --force
      DEPENDS pixconv ${PIXED_DOCS}/pixed-icon.PIX
      COMMENT "Making the ${size} x ${size} icon" VERBATIM)
    list(APPEND PIXED_ICONS ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
endif()
install(FILES ${PIXED_DOCS}/pixed.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The changelog and the third-party notices, compressed as Debian keeps
# documents of more than 4 kB.
set(PIXED_CHANGELOG ${PIXED_STAGE}/doc/changelog.gz)
set(PIXED_NOTICES ${PIXED_STAGE}/doc/THIRD_PARTY_NOTICES.md.gz)
foreach(doc ${PIXED_DOCS}/changelog ${CMAKE_SOURCE_DIR}/THIRD_PARTY_NOTICES.md)
  get_filename_component(name ${doc} NAME)
  add_custom_command(OUTPUT ${PIXED_STAGE}/doc/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PIXED_STAGE}/doc
    COMMAND ${PIXED_GZIP} -9 -n -c ${doc} > ${PIXED_STAGE}/doc/${name}.gz
    DEPENDS ${doc}
    COMMENT "Compressing ${name}" VERBATIM)
endforeach()

add_custom_target(pixed_docs ALL DEPENDS ${PIXED_MAN_PAGES} ${PIXED_ICONS} ${PIXED_CHANGELOG} ${PIXED_NOTICES})

install(FILES ${PIXED_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PIXED_DOCS}/pixed.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The PIX file type; update-mime-database reads the packages folder (the
# package's installation sets it off through shared-mime-info's trigger).
install(FILES ${PIXED_DOCS}/pixed.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PIXED_DOCS}/io.github.pixed.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The licence and the third-party notices, in Debian's form, and the fonts'
# acknowledgement, which travels with the programs that carry them.
install(FILES ${PIXED_DOCS}/copyright ${PIXED_CHANGELOG} ${PIXED_NOTICES}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Checks of the installed files: the manual pages format without a warning,
# the desktop entry is valid, and an install into a scratch directory holds
# exactly the files it should, every document over 4 kB compressed but the
# copyright file, which Debian keeps plain.
find_program(PIXED_GROFF groff)
if(PIXED_GROFF)
  foreach(page pixed.1 pixconv.1)
    add_test(NAME docs.man.${page}
      COMMAND sh -c "out=$(${PIXED_GROFF} -man -ww -z -Tutf8 \"$1\" 2>&1); [ -z \"$out\" ] || { echo \"$out\"; exit 1; }
                     head -n 1 \"$1\" | grep -q \"\\\"pixed $2\\\"\" || { echo 'the title line does not name this version'; exit 1; }"
              sh ${PIXED_DOCS}/${page} ${PROJECT_VERSION})
  endforeach()
endif()
find_program(PIXED_MANDOC mandoc)
if(PIXED_MANDOC)
  # Warnings and worse; the style hints (long lines) are not counted.
  add_test(NAME docs.man.lint
    COMMAND ${PIXED_MANDOC} -T lint -W warning ${PIXED_DOCS}/pixed.1 ${PIXED_DOCS}/pixconv.1)
endif()
find_program(PIXED_DESKTOP_VALIDATE desktop-file-validate)
if(PIXED_DESKTOP_VALIDATE)
  add_test(NAME docs.desktop COMMAND ${PIXED_DESKTOP_VALIDATE} ${PIXED_DOCS}/pixed.desktop)
endif()
find_program(PIXED_APPSTREAMCLI appstreamcli)
if(PIXED_APPSTREAMCLI)
  add_test(NAME docs.metainfo
    COMMAND ${PIXED_APPSTREAMCLI} validate --pedantic --no-net --explain
            ${PIXED_DOCS}/io.github.pixed.metainfo.xml)
endif()
# The file type in a scratch MIME database: a .PIX or .pix file is
# image/x-pixed for xdg-mime.
find_program(PIXED_UPDATE_MIME update-mime-database)
find_program(PIXED_XDG_MIME xdg-mime)
find_program(PIXED_MIMETYPE mimetype)
if(PIXED_UPDATE_MIME AND PIXED_XDG_MIME AND PIXED_MIMETYPE)
  add_test(NAME docs.mime
    COMMAND sh -c "set -e
      dir=$(mktemp -d); trap 'rm -rf \"$dir\"' EXIT
      mkdir -p \"$dir/mime/packages\"; cp \"$1\" \"$dir/mime/packages/\"
      \"$2\" \"$dir/mime\"
      printf '2\\r\\n2\\r\\n4\\r\\n0\\r\\n15\\r\\n1\\r\\n' >\"$dir/NAME.PIX\"; cp \"$dir/NAME.PIX\" \"$dir/name.pix\"
      for f in NAME.PIX name.pix; do
        got=$(XDG_DATA_DIRS=\"$dir\" XDG_DATA_HOME=\"$dir/none\" \"$3\" query filetype \"$dir/$f\")
        [ \"$got\" = image/x-pixed ] || { echo \"$f: $got\"; exit 1; }
      done"
      sh ${PIXED_DOCS}/pixed.xml ${PIXED_UPDATE_MIME} ${PIXED_XDG_MIME})
endif()
# The icons pixconv made: each of its size, and the 16-pixel one pixel for
# pixel the scalable icon (squares of the SVG laid on a transparent 16 x 16).
find_program(PIXED_CONVERT convert)
if(PIXED_CONVERT AND PIXED_ICONS)
  list(JOIN PIXED_ICON_SIZES " " PIXED_ICON_SIZE_WORDS)
  add_test(NAME docs.icons
    COMMAND sh -c "set -e
      for size in $3; do
        got=$(\"$2\" \"$1/icons/$size/pixed.png\" -format '%w %h' info:)
        [ \"$got\" = \"$size $size\" ] || { echo \"icon $size is $got\"; exit 1; }
      done
      png=$(\"$2\" \"$1/icons/16/pixed.png\" txt:- | awk 'NR > 1 { sub(\":\", \"\", $1); print $1, $3 }' | sort)
      svg=$(awk 'BEGIN { for (y = 0; y < 16; ++y) for (x = 0; x < 16; ++x) c[x \",\" y] = \"#00000000\" }
                 /<rect / { match($0, /x=\"[0-9]+\"/); x = substr($0, RSTART + 3, RLENGTH - 4) + 0
                            match($0, /y=\"[0-9]+\"/); y = substr($0, RSTART + 3, RLENGTH - 4) + 0
                            match($0, /width=\"[0-9]+\"/); w = substr($0, RSTART + 7, RLENGTH - 8) + 0
                            match($0, /fill=\"#[0-9a-f]+\"/); f = toupper(substr($0, RSTART + 6, RLENGTH - 7)) \"FF\"
                            for (i = 0; i < w; ++i) c[(x + i) \",\" y] = f }
                 END { for (k in c) print k, c[k] }' \"$4\" | sort)
      [ \"$png\" = \"$svg\" ] || { echo 'the scalable icon differs from the 16-pixel one'; exit 1; }
      [ \"$(echo \"$png\" | grep -c '#00000000')\" -gt 0 ]"
      sh ${PIXED_STAGE} ${PIXED_CONVERT} "${PIXED_ICON_SIZE_WORDS}" ${PIXED_DOCS}/pixed.svg)
endif()
if(TARGET pixed AND TARGET pixconv)
  set(PIXED_INSTALL_LIST
    bin/pixconv bin/pixed
    share/applications/pixed.desktop
    share/doc/pixed/THIRD_PARTY_NOTICES.md.gz share/doc/pixed/changelog.gz share/doc/pixed/copyright)
  foreach(size ${PIXED_ICON_SIZES})
    if(PIXED_ICONS)
      list(APPEND PIXED_INSTALL_LIST share/icons/hicolor/${size}x${size}/apps/pixed.png)
    endif()
  endforeach()
  list(APPEND PIXED_INSTALL_LIST
    share/icons/hicolor/scalable/apps/pixed.svg
    share/man/man1/pixconv.1.gz share/man/man1/pixed.1.gz
    share/metainfo/io.github.pixed.metainfo.xml
    share/mime/packages/pixed.xml)
  list(SORT PIXED_INSTALL_LIST)
  list(JOIN PIXED_INSTALL_LIST " " PIXED_INSTALL_WORDS)
  add_test(NAME install.layout
    COMMAND sh -c "set -e
      dir=$(mktemp -d); trap 'rm -rf \"$dir\"' EXIT
      ${CMAKE_COMMAND} --install \"$1\" --prefix \"$dir\" >/dev/null
      got=$(cd \"$dir\" && find . -type f | sed 's|^\\./||' | LC_ALL=C sort | tr '\\n' ' ')
      [ \"$got\" = \"$2 \" ] || { echo \"installed: $got\"; echo \"expected:  $2\"; exit 1; }
      big=$(find \"$dir/share/doc\" -type f -size +4k ! -name '*.gz' ! -name copyright)
      [ -z \"$big\" ] || { echo \"documents over 4 kB not compressed: $big\"; exit 1; }
      \"$dir/bin/pixconv\" --version
      \"$dir/bin/pixed\" --version
      gzip -dc \"$dir/share/man/man1/pixed.1.gz\" | grep -q '^.SH EXIT STATUS'"
      sh ${CMAKE_BINARY_DIR} "${PIXED_INSTALL_WORDS}")
endif()

# The Debian package.
set(PIXED_MAINTAINER "pixed authors <pixed@pixed.github.io>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pixed)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the pixed authors")
set(CPACK_PACKAGE_CONTACT "${PIXED_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PIXED_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://pixed.github.io/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen editor for pixel pictures, with a PNG converter")
set(CPACK_PACKAGE_DESCRIPTION "pixed draws pictures of up to 30 x 30 cells, cell by cell with the
keyboard, in a window of 640 x 350 with 16 colours, or 640 x 400 or
640 x 480 with 256 colours, and keeps them as PIX text files.
pixconv exports PIX pictures as PNG (scaled, with the editor's grid),
imports small PNG pictures and shows PIX pictures in a terminal.")
# The package installs under /usr, CPack's own choice for DEB (the source
# tarball, an archive, keeps the tree at its top).
# Stripped as Debian strips, by cmake/strip_package.cmake, not by CPack's
# plain strip, which leaves the compiler's .comment section in.
set(CPACK_STRIP_FILES OFF)
find_program(PIXED_STRIP NAMES ${CMAKE_STRIP} strip)
set(CPACK_PIXED_STRIP ${PIXED_STRIP})  # CPack hands its CPACK_ variables to the script
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/strip_package.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The libraries the programs link (SDL2, libpng, the speech server's client
# libspeechd2, GLib, the C and C++ run times), as dpkg-shlibdeps finds them;
# the speech server itself is only recommended: pixed goes on without it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS speech-dispatcher)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
# The source tarball (`cmake --build BUILD --target package_source`, or
# scripts/package --source): the source tree as git holds it, in a folder
# pixed-VERSION, without the repository itself and without what .gitignore
# leaves out (build folders, the browser cases' node_modules, editor
# leftovers). The patterns are anchored at the source tree, so that a tree
# unpacked under a folder named build-something packs whole as well.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME pixed-${PROJECT_VERSION})
# CPack writes the patterns into its configuration file as they are, and
# reads them back from there: every backslash is doubled.
string(REGEX REPLACE "([][+.*()^$?|])" "\\\\\\\\\\1" PIXED_SOURCE_PATTERN "${CMAKE_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES
    "^${PIXED_SOURCE_PATTERN}/\\\\.git(/|$)"
    "^${PIXED_SOURCE_PATTERN}/b/"
    "^${PIXED_SOURCE_PATTERN}/build[^/]*/"
    "^${PIXED_SOURCE_PATTERN}/tests/out/"
    "^${PIXED_SOURCE_PATTERN}/tests/web/node_modules/"
    "\\\\.swp$")
include(CPack)
