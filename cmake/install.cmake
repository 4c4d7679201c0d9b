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

# The icon: a PIX picture of the docs, exported by pixconv at 3 pixels a cell.
# pixconv runs during the build, so a cross build (whose pixconv cannot run
# here) goes without it.
set(PIXED_ICON "")
if(TARGET pixconv AND NOT CMAKE_CROSSCOMPILING)
  set(PIXED_ICON ${PIXED_STAGE}/icons/pixed.png)
  add_custom_command(OUTPUT ${PIXED_ICON}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PIXED_STAGE}/icons
    COMMAND $<TARGET_FILE:pixconv> export ${PIXED_DOCS}/pixed-icon.PIX ${PIXED_ICON} --scale 3 --force
    DEPENDS pixconv ${PIXED_DOCS}/pixed-icon.PIX
    COMMENT "Making the icon" VERBATIM)
endif()

add_custom_target(pixed_docs ALL DEPENDS ${PIXED_MAN_PAGES} ${PIXED_ICON})

install(FILES ${PIXED_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PIXED_DOCS}/pixed.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
if(PIXED_ICON)
  install(FILES ${PIXED_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
endif()
# The stroked fonts' acknowledgement travels with the programs that carry them.
install(FILES ${CMAKE_SOURCE_DIR}/THIRD_PARTY_NOTICES.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Checks of the installed files: the manual pages format without a warning,
# the desktop entry is valid, and an install into a scratch directory holds
# exactly the files it should.
find_program(PIXED_GROFF groff)
if(PIXED_GROFF)
  foreach(page pixed.1 pixconv.1)
    add_test(NAME docs.man.${page}
      COMMAND sh -c "out=$(${PIXED_GROFF} -man -ww -z -Tutf8 \"$1\" 2>&1); [ -z \"$out\" ] || { echo \"$out\"; exit 1; }
                     head -n 1 \"$1\" | grep -q \"\\\"pixed $2\\\"\" || { echo 'the title line does not name this version'; exit 1; }"
              sh ${PIXED_DOCS}/${page} ${PROJECT_VERSION})
  endforeach()
endif()
find_program(PIXED_DESKTOP_VALIDATE desktop-file-validate)
if(PIXED_DESKTOP_VALIDATE)
  add_test(NAME docs.desktop COMMAND ${PIXED_DESKTOP_VALIDATE} ${PIXED_DOCS}/pixed.desktop)
endif()
if(TARGET pixed AND TARGET pixconv)
  set(PIXED_INSTALL_LIST
    bin/pixconv bin/pixed
    share/applications/pixed.desktop
    share/doc/pixed/THIRD_PARTY_NOTICES.md
    share/icons/hicolor/48x48/apps/pixed.png
    share/man/man1/pixconv.1.gz share/man/man1/pixed.1.gz)
  list(JOIN PIXED_INSTALL_LIST " " PIXED_INSTALL_WORDS)
  add_test(NAME install.layout
    COMMAND sh -c "set -e
      dir=$(mktemp -d); trap 'rm -rf \"$dir\"' EXIT
      ${CMAKE_COMMAND} --install \"$1\" --prefix \"$dir\" >/dev/null
      got=$(cd \"$dir\" && find . -type f | sed 's|^\\./||' | LC_ALL=C sort | tr '\\n' ' ')
      [ \"$got\" = \"$2 \" ] || { echo \"installed: $got\"; echo \"expected:  $2\"; exit 1; }
      \"$dir/bin/pixconv\" --version
      \"$dir/bin/pixed\" --version
      gzip -dc \"$dir/share/man/man1/pixed.1.gz\" | grep -q '^.SH EXIT STATUS'"
      sh ${CMAKE_BINARY_DIR} "${PIXED_INSTALL_WORDS}")
endif()

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pixed)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "pixed")
set(CPACK_PACKAGE_CONTACT "pixed maintainers <pixed@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen editor for pixel pictures, with a PNG converter")
set(CPACK_PACKAGE_DESCRIPTION "pixed draws pictures of up to 30 x 30 cells, cell by cell with the
keyboard, in a window of 640 x 350 with 16 colours, or 640 x 400 or
640 x 480 with 256 colours, and keeps them as PIX text files.
pixconv exports PIX pictures as PNG (scaled, with the editor's grid),
imports small PNG pictures and shows PIX pictures in a terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (SDL2, libpng, the C and C++ run times),
# as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
