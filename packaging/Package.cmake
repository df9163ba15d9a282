# The Debian package of both programs, read by include(CPack) at the top level.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvik-notes)
set(CPACK_PACKAGE_VENDOR Orvik)
set(CPACK_PACKAGE_CONTACT "Orvik <notes@orvik.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Address book in one protected file, with a lunar desk calendar")
set(CPACK_PACKAGE_DESCRIPTION "Orvik Notes keeps contacts in one packed, optionally password-protected data file, with quick find, searches, batch changes, undo, import, export and printing. Orvik Calendar shows Gregorian and Chinese lunar dates side by side.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.orvik.example/notes/)
# The libraries the programs link, found by dpkg-shlibdeps; the desktop's openers are wanted.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Libraries loaded with dlopen when first used (OpenCC, TurboJPEG, libcrypto): dpkg-shlibdeps does
# not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libopencc1.1, libturbojpeg0, libssl3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-wqy-microhei")
