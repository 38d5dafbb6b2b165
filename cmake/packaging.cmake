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
install(FILES ${PROJECT_SOURCE_DIR}/resources/kelvora.1 ${PROJECT_SOURCE_DIR}/resources/kelvora-mcu-sim.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# What every Debian package carries: its copyright and its changelog (compressed, no time stamp).
set(KELVORA_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/resources/debian/changelog
                OUTPUT_FILE ${KELVORA_CHANGELOG_GZ})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/debian/changelog)
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright ${KELVORA_CHANGELOG_GZ}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kelvora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvora)
set(CPACK_PACKAGE_VERSION 4.6.0)
set(CPACK_PACKAGE_VENDOR "Kelvora")
set(CPACK_PACKAGE_CONTACT "Kelvora support <support@kelvora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "practitioner's program of the Kelvora light and laser therapy system")
# One string: separate arguments would be joined with ";" into the package's description.
set(CPACK_PACKAGE_DESCRIPTION
    "Patient records, treatment catalogue, treatment delivery on the Kelvora Main Controller Unit \
over a serial line, downloads to the unit, histories and their printing. Includes kelvora-admin, \
which lists, checks, repairs, exports and backs up a practice's files from the command line, and \
kelvora-mcu-sim, a simulated unit for training and testing.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# fonts-liberation: the faces with the widths of the ones the printouts are laid out in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "zip, fonts-liberation")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
