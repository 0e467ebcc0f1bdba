# Installing the game and packaging it as a .deb.
#
#   cmake --install build/release --prefix /opt/tessra   # or the default /usr/local
#   (cd build/release && cpack)                           # puzzletessra_<version>_<arch>.deb
#
# Layout under the prefix: bin/puzzletessra, share/puzzletessra/assets/ (the
# program looks there, from bin/, before the source tree),
# share/applications/puzzletessra.desktop and the icon the asset pipeline
# makes (assets/icon/puzzletessra.png) under share/icons/hicolor/256x256/apps/.
include(GNUInstallDirs)

install(TARGETS puzzletessra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/puzzletessra/assets
        PATTERN "README.md" EXCLUDE)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/puzzletessra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/icon/puzzletessra.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME puzzletessra)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "puzzletessra developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TESSRA, a block-placement puzzle game")
set(CPACK_PACKAGE_CONTACT "puzzletessra developers <puzzletessra@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links, found by dpkg-shlibdeps, plus Mesa's
# drivers, which SDL loads at run time (also for --headless).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libgl1-mesa-dri, libegl-mesa0")
include(CPack)
