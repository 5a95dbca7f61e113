# Linux: the POSIX system layer with Linux's own calls over it (leases,
# unnamed files, statx, /proc, access lists), text through fontconfig and
# FreeType, the tests of both layers and of the Linux calls, and the manual
# page with the documents installed.
set(PINCHART_OS_PARTS posix linux)
set(PINCHART_TEXT_BACKEND freetype)
set(PINCHART_FACE_CHOICE fontconfig)
set(PINCHART_TEST_SUPPORT posix)
# Its long double is x87's, so Extended is checked against it (base/long_double).
set(PINCHART_TEST_PARTS base/long_double chart/runs os/posix os/linux text/freetype release)
set(PINCHART_INSTALL ${CMAKE_CURRENT_LIST_DIR}/../unix-install.cmake)

find_package(PkgConfig REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# The access lists' POSIX.1e calls, from Debian's libacl1-dev.
find_library(PINCHART_ACL_LIBRARY acl REQUIRED)
set(PINCHART_OS_LIBRARIES ${PINCHART_ACL_LIBRARY})
