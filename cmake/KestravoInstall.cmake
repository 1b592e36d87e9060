# Installs the programs with their manual pages, the shell completion of kestravo-cli, the desktop
# entry, the icon, the AppStream data and the MIME type of Base64 text (GNUInstallDirs places), the
# Debian copyright file and changelog, and makes the Debian package with CPack: `cpack -G DEB` in
# the build directory. A program is installed, with what belongs to it, only when this build makes
# it.

set(_kestravo_packaging ${CMAKE_SOURCE_DIR}/packaging)
set(_kestravo_app_id org.kestravo.Kestravo)
# The pages' date follows the build date, so SOURCE_DATE_EPOCH makes them reproducible too.
string(TIMESTAMP KESTRAVO_MAN_DATE "%Y-%m-%d" UTC)
find_program(KESTRAVO_GZIP gzip)
find_program(KESTRAVO_RSVG_CONVERT rsvg-convert)

set(_kestravo_generated)
foreach(program IN ITEMS kestravo kestravo-cli kestravo-trace)
  if(NOT TARGET ${program})
    continue()
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
  configure_file(${_kestravo_packaging}/man/${program}.1.in ${page} @ONLY)
  if(KESTRAVO_GZIP)
    # Debian keeps manual pages compressed, without a name or time stamp in the gzip header.
    add_custom_command(OUTPUT ${page}.gz
                       COMMAND ${KESTRAVO_GZIP} -9 -n -k -f ${page}
                       DEPENDS ${page} VERBATIM)
    list(APPEND _kestravo_generated ${page}.gz)
    set(page ${page}.gz)
  endif()
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

if(TARGET kestravo-cli)
  install(FILES ${_kestravo_packaging}/completion/kestravo-cli.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kestravo-cli)
  install(FILES ${_kestravo_packaging}/completion/_kestravo-cli
          DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
endif()

if(TARGET kestravo)
  install(FILES ${_kestravo_packaging}/${_kestravo_app_id}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_kestravo_packaging}/${_kestravo_app_id}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # shared-mime-info's trigger rebuilds the MIME database when the package puts this in place.
  install(FILES ${_kestravo_packaging}/mime/kestravo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
  install(FILES ${_kestravo_packaging}/${_kestravo_app_id}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  if(KESTRAVO_RSVG_CONVERT)
    # The fixed sizes beside the scalable one, for the docks, menus and file managers that take
    # only pictures of a size.
    foreach(size IN ITEMS 16 24 32 48 64 128 256)
      set(dir ${CMAKE_BINARY_DIR}/icons/${size}x${size})
      set(png ${dir}/${_kestravo_app_id}.png)
      add_custom_command(OUTPUT ${png}
                         COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                         COMMAND ${KESTRAVO_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
                                 ${_kestravo_packaging}/${_kestravo_app_id}.svg
                         DEPENDS ${_kestravo_packaging}/${_kestravo_app_id}.svg VERBATIM)
      list(APPEND _kestravo_generated ${png})
      install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  else()
    message(WARNING "rsvg-convert (librsvg2-bin) not found: the fixed-size icons are left out")
  endif()
endif()

# Debian keeps the package's changelog compressed beside the copyright file, which names the
# licence (MIT, which Debian calls Expat) in its machine-readable form.
if(KESTRAVO_GZIP)
  set(changelog ${CMAKE_BINARY_DIR}/debian/changelog.Debian)
  configure_file(${_kestravo_packaging}/debian/changelog ${changelog} COPYONLY)
  add_custom_command(OUTPUT ${changelog}.gz
                     COMMAND ${KESTRAVO_GZIP} -9 -n -k -f ${changelog}
                     DEPENDS ${changelog} VERBATIM)
  set(changelog ${changelog}.gz)
  list(APPEND _kestravo_generated ${changelog})
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES ${_kestravo_packaging}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(_kestravo_generated)
  add_custom_target(kestravo_install_files ALL DEPENDS ${_kestravo_generated})
endif()

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package. dpkg-shlibdeps finds the libraries the programs link (Qt 6, the C++
# run-time) and makes them the package's dependencies.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestravo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The first packaging of this upstream version; packaging/debian/changelog names the same.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_VENDOR "Kestravo")
set(CPACK_PACKAGE_CONTACT "Kestravo developers <developers@kestravo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# One string, its lines ended by \n; a semicolon would split it into a list.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Kestravo converts files between binary form and Base64 text in MIME form\n"
       "(lines of 76 characters ended by CR LF), in both directions. The desktop\n"
       "program kestravo shows the progress of each conversion, kestravo-cli does the\n"
       "same from a terminal or a script, and kestravo-trace shows the trace lines\n"
       "of both.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own translations make its file dialogs and standard buttons speak the user's language;
# Qt's Wayland platform lets the desktop program run natively on a Wayland desktop; Qt's image
# plugins let the text pane show SVG, WebP, TIFF and the other formats beyond those built in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, qt6-wayland, libqt6svg6, qt6-image-formats-plugins")
# Both programs name media types from the shared MIME database, which no library brings, load
# GMime only when they read a mail and libacl only when a file has an access control list, so
# dpkg-shlibdeps sees none of them; the libraries it finds are added to these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "shared-mime-info, libgmime-3.0-0, libacl1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
