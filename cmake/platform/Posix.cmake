# Any POSIX system (it stands for macOS and the BSDs): the portable system
# layer alone, text through fontconfig and FreeType, the platform-neutral and
# whole-program tests, and the manual page with the documents installed.
set(PINCHART_OS_PARTS posix)
set(PINCHART_TEXT_BACKEND freetype)
set(PINCHART_FACE_CHOICE fontconfig)
set(PINCHART_TEST_SUPPORT posix)
set(PINCHART_TEST_PARTS chart/runs os/posix text/freetype release)
set(PINCHART_INSTALL ${CMAKE_CURRENT_LIST_DIR}/../unix-install.cmake)

find_package(PkgConfig REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# The access lists' POSIX.1e calls: Debian's libacl1-dev on Linux, the C
# library itself on the BSDs.
find_library(PINCHART_ACL_LIBRARY acl)
if(PINCHART_ACL_LIBRARY)
  set(PINCHART_OS_LIBRARIES ${PINCHART_ACL_LIBRARY})
endif()
