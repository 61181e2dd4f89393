# Installed layout: executables in bin/, the shipped data set read-only in
# share/kalmira (each user gets a copy on first start), desktop integration.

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
install(FILES ${KAL_DIST}/kalmira-tool.1 ${KAL_DIST}/kalmira.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian package: ./scripts/package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalmira)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kalmira <kalmira@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Учебная программа: полный факторный эксперимент")
set(CPACK_PACKAGE_DESCRIPTION "Лабораторная работа по полному факторному эксперименту (три фактора на двух уровнях) за десять шагов: критерии Кохрена, Стьюдента и Фишера. Включает kalmira-tool для преподавателя.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the platform plugin,
# Qt's Russian texts and the fonts the pages name.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core, fonts-liberation2")
set(CPACK_STRIP_FILES ON)
include(CPack)
