# Installation (cmake --install) and the Debian package (cpack -G DEB, scripts/package.sh).
include(GNUInstallDirs)

if(TARGET kelvora)
  install(TARGETS kelvora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET kelvora-admin)
  install(TARGETS kelvora-admin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/resources/kelvora-admin.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
if(TARGET kelvora-mcu-sim)
  install(TARGETS kelvora-mcu-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The content a new practice folder starts with (catalogues, head files, logo, help pages).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvora)
install(FILES ${PROJECT_SOURCE_DIR}/resources/kelvora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/kelvora-icon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps RENAME kelvora.png)
install(FILES ${PROJECT_SOURCE_DIR}/resources/kelvora.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvora)
set(CPACK_PACKAGE_VERSION 4.6.0)
set(CPACK_PACKAGE_VENDOR "Kelvora")
set(CPACK_PACKAGE_CONTACT "Kelvora support <support@kelvora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "practitioner's program of the Kelvora light and laser therapy system")
set(CPACK_PACKAGE_DESCRIPTION
    "Patient records, treatment catalogue, treatment delivery on the Kelvora Main Controller Unit\n"
    "over a serial line, downloads to the unit, histories and their printing. Includes\n"
    "kelvora-admin, which lists, checks, repairs, exports and backs up a practice's files from\n"
    "the command line, and kelvora-mcu-sim, a simulated unit for training and testing.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "zip")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
