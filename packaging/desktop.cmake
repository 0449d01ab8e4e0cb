# SPDX-License-Identifier: MIT
# lapozo as a desktop program: the icon, the launcher, the install rules and
# the Debian package. Included from the top CMakeLists.txt once every program
# target is defined.
include(GNUInstallDirs)

# The icon, cut from the book's screen frame at build time.
set(LAPOZO_ICONS ${CMAKE_BINARY_DIR}/packaging/icons)
set(LAPOZO_ICON_SIZES 16 22 24 32 48 64 128 256 512)
add_executable(lapozo-icon ${CMAKE_CURRENT_LIST_DIR}/make_icon.cpp)
target_link_libraries(lapozo-icon PRIVATE lapozo_builder)
set(icon_files ${LAPOZO_ICONS}/window_icon.cpp)
foreach(s ${LAPOZO_ICON_SIZES})
  list(APPEND icon_files ${LAPOZO_ICONS}/${s}x${s}/lapozo.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND lapozo-icon ${LAPOZO_ICONS}
  DEPENDS lapozo-icon
  COMMENT "Drawing the desktop icon"
  VERBATIM)
add_custom_target(lapozo_icons ALL DEPENDS ${icon_files})
# The window sets the same icon on itself.
if(TARGET lapozo_sdl_backend)
  target_sources(lapozo_sdl_backend PRIVATE ${LAPOZO_ICONS}/window_icon.cpp)
endif()

# Where things go. The reader is called through the launcher, so it lives
# beside the other programs' private executables; the content file has a
# data folder of its own.
set(LAPOZO_READER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/lapozo)
set(LAPOZO_DATA_DIR ${CMAKE_INSTALL_DATADIR}/lapozo)

# The launcher finds the reader and the book relative to itself.
function(lapozo_from_bin out dir)
  if(IS_ABSOLUTE "${dir}" OR IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
    set(${out} "${dir}" PARENT_SCOPE)
    if(NOT IS_ABSOLUTE "${dir}")
      set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
  else()
    file(RELATIVE_PATH rel /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${dir})
    set(${out} "${rel}" PARENT_SCOPE)
  endif()
endfunction()
lapozo_from_bin(READER_FROM_BIN ${LAPOZO_READER_DIR}/lapozo)
lapozo_from_bin(DATA_FROM_BIN ${LAPOZO_DATA_DIR})

# The files that name the edition (the launcher, the desktop entry, the
# metainfo, the manual pages) are made from its model once the book is built.
set(LAPOZO_PACKAGING ${CMAKE_BINARY_DIR}/packaging)
set(edition_templates lapozo.in lapozo.desktop.in lapozo.metainfo.xml.in lapozo.1.in lapozo-book.1.in)
list(TRANSFORM edition_templates PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
set(edition_files ${LAPOZO_PACKAGING}/lapozo-launcher ${LAPOZO_PACKAGING}/lapozo.desktop
  ${LAPOZO_PACKAGING}/lapozo.metainfo.xml ${LAPOZO_PACKAGING}/lapozo.1 ${LAPOZO_PACKAGING}/lapozo-book.1)
add_custom_command(OUTPUT ${edition_files}
  COMMAND ${CMAKE_COMMAND} -DMODEL=${BOOK_OUT}/book.json -DSRC=${CMAKE_CURRENT_LIST_DIR} -DOUT=${LAPOZO_PACKAGING}
          -DREADER_FROM_BIN=${READER_FROM_BIN} -DDATA_FROM_BIN=${DATA_FROM_BIN}
          -P ${CMAKE_CURRENT_LIST_DIR}/edition.cmake
  DEPENDS ${BOOK_OUT}/book.json ${edition_templates} ${CMAKE_CURRENT_LIST_DIR}/edition.cmake
  COMMENT "Naming the edition in the packaging"
  VERBATIM)
add_custom_target(lapozo_edition_files ALL DEPENDS ${edition_files})
add_dependencies(lapozo_edition_files book)

# Manual pages and the changelog, compressed as Debian wants them: best
# compression and no time stamp, so the same sources give the same bytes.
set(LAPOZO_DOCS ${CMAKE_BINARY_DIR}/packaging/docs)
set(doc_files)
foreach(f ${LAPOZO_PACKAGING}/lapozo.1 ${LAPOZO_PACKAGING}/lapozo-book.1 ${CMAKE_CURRENT_LIST_DIR}/changelog)
  get_filename_component(name ${f} NAME)
  add_custom_command(OUTPUT ${LAPOZO_DOCS}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LAPOZO_DOCS}
    COMMAND gzip -9 -n -c ${f} > ${LAPOZO_DOCS}/${name}.gz
    DEPENDS ${f}
    VERBATIM)
  list(APPEND doc_files ${LAPOZO_DOCS}/${name}.gz)
endforeach()
add_custom_target(lapozo_docs ALL DEPENDS ${doc_files})
add_dependencies(lapozo_docs lapozo_edition_files)

install(TARGETS lapozo-book RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${LAPOZO_DOCS}/lapozo-book.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${LAPOZO_DOCS}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lapozo)
# The content file, by the name the edition's model gives it: the model is
# there once the book is built, so the name is read when installing.
set(data_destination "\${CMAKE_INSTALL_PREFIX}/${LAPOZO_DATA_DIR}")
if(IS_ABSOLUTE "${LAPOZO_DATA_DIR}")
  set(data_destination "${LAPOZO_DATA_DIR}")
endif()
install(CODE "
  file(READ \"${BOOK_OUT}/book.json\" model)
  string(JSON name GET \"\${model}\" edition file)
  file(INSTALL DESTINATION \"${data_destination}\" TYPE FILE FILES \"${BOOK_OUT}/\${name}\")
")
if(TARGET lapozo)
  install(TARGETS lapozo RUNTIME DESTINATION ${LAPOZO_READER_DIR})
  install(PROGRAMS ${LAPOZO_PACKAGING}/lapozo-launcher
    DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME lapozo)
  install(FILES ${LAPOZO_PACKAGING}/lapozo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${LAPOZO_PACKAGING}/lapozo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
    RENAME org.example.lapozo.metainfo.xml)
  install(FILES ${LAPOZO_DOCS}/lapozo.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  foreach(s ${LAPOZO_ICON_SIZES})
    install(FILES ${LAPOZO_ICONS}/${s}x${s}/lapozo.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${s}x${s}/apps)
  endforeach()
endif()

# ---- the Debian package: cpack -G DEB in the build folder --------------------
# Packing takes what the build made and builds nothing itself: some targets
# are never up to date (the web page), and the package test runs while
# other tests use the build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lapozo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "lapozo makers <lapozo@example.org>")
# The summary names the edition, which the model knows once the book is
# built: cpack reads it from there.
set(summary "an electronic book on the history of education")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${summary}")
file(WRITE ${LAPOZO_PACKAGING}/cpack_edition.cmake
  "file(READ \"${BOOK_OUT}/book.json\" model)\n"
  "string(JSON title GET \"\${model}\" edition title)\n"
  "set(CPACK_PACKAGE_DESCRIPTION_SUMMARY \"\${title}, ${summary}\")\n")
set(CPACK_PROJECT_CONFIG_FILE ${LAPOZO_PACKAGING}/cpack_edition.cmake)
set(CPACK_PACKAGE_DESCRIPTION "An anthology of texts on the history of education, in Hungarian, as an
electronic book for a 640x480 screen with 256 colours: a paged contents
menu, an article reader, portraits and illustrations, help and info pages,
and numbered exports of texts and pictures. lapozo opens it in a window;
lapozo-book builds, checks and unpacks the book and shows saved exports.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries' packages as dpkg-shlibdeps finds them; reading
# aloud loads libspeechd only when asked, so its packages are recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libspeechd2, speech-dispatcher, espeak-ng")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
