# Installed layout: executables in bin/, the shipped data set read-only in
# share/kalmira (each user gets a copy on first start), desktop integration.

if(WIN32)
  # Windows: the programs at the top of the install folder, the data set in
  # share/kalmira beside them; ./scripts/package --windows adds Qt and makes
  # the installer and the portable zip.
  install(TARGETS kalmira kalmira-tool RUNTIME DESTINATION .)
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES ${KAL_WINDOWS_ICON} DESTINATION .)
  return()
endif()

install(TARGETS kalmira kalmira-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The data set itself is installed by data/CMakeLists.txt, file by file, so a
# build tree the program has run in adds nothing of its own.

set(KAL_DIST ${CMAKE_SOURCE_DIR}/dist)
install(FILES ${KAL_DIST}/org.kalmira.Kalmira.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${KAL_DIST}/org.kalmira.Kalmira.metainfo.xml
               ${CMAKE_BINARY_DIR}/dist/org.kalmira.Kalmira.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/org.kalmira.Kalmira.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KAL_DIST}/kalmira.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${KAL_DIST}/icons/kalmira-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kalmira.png)
endforeach()

# Debian wants the manual pages and the changelog gzip-compressed; -n leaves
# the file's name and time out, so the same text always gives the same bytes.
find_program(KAL_GZIP gzip REQUIRED)
set(kal_gz_dir ${CMAKE_BINARY_DIR}/dist/gz)
set(kal_gz_files)
foreach(name kalmira.1 kalmira-tool.1 changelog)
  add_custom_command(OUTPUT ${kal_gz_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${KAL_DIST}/${name} ${kal_gz_dir}/${name}
    COMMAND ${KAL_GZIP} -9nf ${kal_gz_dir}/${name}
    DEPENDS ${KAL_DIST}/${name}
    VERBATIM)
  list(APPEND kal_gz_files ${kal_gz_dir}/${name}.gz)
endforeach()
add_custom_target(kal_compressed_docs ALL DEPENDS ${kal_gz_files})
install(FILES ${kal_gz_dir}/kalmira.1.gz ${kal_gz_dir}/kalmira-tool.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Named after the package, not the project, as Debian looks for it there.
set(KAL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/kalmira)
install(FILES ${KAL_DIST}/copyright ${kal_gz_dir}/changelog.gz DESTINATION ${KAL_DOC_DIR})

# Debian package: ./scripts/package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalmira)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The project's address; a distributor sets their own (./scripts/package --help).
set(CPACK_PACKAGE_CONTACT "Kalmira developers <kalmira@kalmira.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Учебная программа: полный факторный эксперимент")
# Wrapped by hand: Debian allows at most 80 characters a line. lintian tells
# the first line from the synopsis by their Latin letters and digits alone,
# so an all-Cyrillic pair looks the same to it; "2^3" keeps them apart.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Лабораторная работа по полному факторному эксперименту типа 2^3 (три"
  "фактора на двух уровнях) за десять шагов: критерии Кохрена, Стьюдента и"
  "Фишера. Включает kalmira-tool для преподавателя.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the platform plugin,
# Qt's Russian texts and the fonts the pages name.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core, fonts-liberation2")
set(CPACK_STRIP_FILES ON)
include(CPack)
