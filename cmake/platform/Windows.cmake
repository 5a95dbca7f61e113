# Windows: the system layer's Win32 calls, text through GDI with the face
# from the registry, the Windows tests, and a zip for installing.
set(PINCHART_OS_PARTS windows)
set(PINCHART_TEXT_BACKEND gdi)
set(PINCHART_TEST_SUPPORT win)
# Its long double is x87's, so Extended is checked against it (base/long_double).
set(PINCHART_TEST_PARTS base/long_double chart/runs os/windows text/gdi)
set(PINCHART_INSTALL ${CMAKE_CURRENT_LIST_DIR}/../windows-resources.cmake ${CMAKE_CURRENT_LIST_DIR}/../windows-zip.cmake)

# Cross-built, the tests run under Wine in a prefix of the build's own
# (cmake/wine-run.sh.in); CTest starts each through it. Without the tests the
# build needs no Wine.
if(PINCHART_TESTS AND CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(PINCHART_WINE wine REQUIRED)
  set(PINCHART_WINEPREFIX ${PROJECT_BINARY_DIR}/wineprefix)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.sh.in ${PROJECT_BINARY_DIR}/wine-run.sh @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run.sh)
endif()
