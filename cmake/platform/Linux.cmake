# Linux: the system layer's POSIX calls and its Linux ones, text through fontconfig and FreeType.
set(PINCHART_OS_PARTS posix linux)
set(PINCHART_TEXT_BACKEND freetype)
set(PINCHART_TEST_SUPPORT posix)

find_package(PkgConfig REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
