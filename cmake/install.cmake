# What `cmake --install` puts down, and the .deb CPack builds from it: the game binary; scenes,
# models and the fonts it draws with under share/forgeline (the binary finds them beside its
# bin/); the desktop entry, icons and AppStream metainfo; licence and changelog.
include(GNUInstallDirs)

set(FORGELINE_APP_ID org.forgeline.Forgeline)
set(FORGELINE_DATA_DEST ${CMAKE_INSTALL_DATADIR}/forgeline)

install(TARGETS forgeline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/scenes/ DESTINATION ${FORGELINE_DATA_DEST}/scenes
  PATTERN fixtures EXCLUDE)
# The same files the renderer reads from the system when it runs from the source tree.
install(FILES
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
  /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf
  DESTINATION ${FORGELINE_DATA_DEST}/fonts)

install(FILES ${PROJECT_SOURCE_DIR}/dist/${FORGELINE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/icons/${size}x${size}/${FORGELINE_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/dist/${FORGELINE_APP_ID}.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/${FORGELINE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${FORGELINE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME forgeline)
set(CPACK_PACKAGE_VENDOR "The Forgeline developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D factory game in the idle-arcade manner")
set(CPACK_PACKAGE_INSTALL_DIRECTORY forgeline)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Forgeline developers <forgeline@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Library dependencies come from the binary itself; the Mesa drivers are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, libegl-mesa0")
include(CPack)
