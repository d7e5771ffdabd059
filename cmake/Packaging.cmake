# The Debian package: `cpack -G DEB` in the build folder (./scripts/package).
# Its library dependencies are computed from the programs by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME kestrin)
set(CPACK_PACKAGE_VENDOR "Kestrin")
set(CPACK_PACKAGE_CONTACT "Kestrin developers <kestrin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer and downloader for hand-held barcode terminal applications")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrin builds data-collection applications (menus, data-entry forms, lookup files,
reader and terminal settings) for hand-held barcode terminals without programming,
tries them at once on an on-screen replica of the terminal, sends them to the
terminal over a serial line, sends lookup files and receives the collected records.
Pushwell sends a saved project to a terminal; kestrin-tool is a command line over
the project files and the terminal link.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened at run time, not linked (records/XlsxLibrary.cpp), so
# dpkg-shlibdeps does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libxlsxwriter${KESTRIN_XLSXWRITER_VERSION}")
# The display's fixed-pitch font; another monospaced font stands in without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_GENERATOR DEB)
include(CPack)
