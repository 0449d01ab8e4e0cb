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
configure_file(${CMAKE_CURRENT_LIST_DIR}/lapozo.in ${CMAKE_BINARY_DIR}/packaging/lapozo-launcher @ONLY)

# Manual pages and the changelog, compressed as Debian wants them: best
# compression and no time stamp, so the same sources give the same bytes.
set(LAPOZO_DOCS ${CMAKE_BINARY_DIR}/packaging/docs)
set(doc_files)
foreach(f lapozo.1 lapozo-book.1 changelog)
  add_custom_command(OUTPUT ${LAPOZO_DOCS}/${f}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LAPOZO_DOCS}
    COMMAND gzip -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/${f} > ${LAPOZO_DOCS}/${f}.gz
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${f}
    VERBATIM)
  list(APPEND doc_files ${LAPOZO_DOCS}/${f}.gz)
endforeach()
add_custom_target(lapozo_docs ALL DEPENDS ${doc_files})

install(TARGETS lapozo-book RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${LAPOZO_DOCS}/lapozo-book.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${LAPOZO_DOCS}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lapozo)
install(FILES "${BOOK_OUT}/lumen#3.exe" DESTINATION ${LAPOZO_DATA_DIR})
if(TARGET lapozo)
  install(TARGETS lapozo RUNTIME DESTINATION ${LAPOZO_READER_DIR})
  install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/lapozo-launcher
    DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME lapozo)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/lapozo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/lapozo.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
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
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Hajnalcsillag - Szöveggyűjtemény, an electronic book on the history of education")
set(CPACK_PACKAGE_DESCRIPTION "An anthology of texts on the history of education, in Hungarian, as an
electronic book for a 640x480 screen with 256 colours: a paged contents
menu, an article reader, portraits and illustrations, help and info pages,
and numbered exports of texts and pictures. lapozo opens it in a window;
lapozo-book builds, checks and unpacks the book and shows saved exports.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared libraries' packages as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
