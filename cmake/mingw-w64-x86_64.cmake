# Cross-builds the Windows program with Debian's MinGW-w64 compiler, the
# variant with POSIX threads (std::thread and std::mutex need them).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The oldest Windows that the programs run on: Vista (6.0), the first with
# GetFinalPathNameByHandleW, SetFileInformationByHandle and the slim
# reader/writer locks, which the program calls, and with GetTickCount64, which
# the threads library calls. The headers then declare nothing newer, and each
# program's header names that version.
set(PINCHART_WINDOWS_VERSION 6.0)
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)$" pinchart_windows ${PINCHART_WINDOWS_VERSION})
set(pinchart_windows_major ${CMAKE_MATCH_1})
set(pinchart_windows_minor ${CMAKE_MATCH_2})
math(EXPR pinchart_winnt "(${pinchart_windows_major} << 8) | ${pinchart_windows_minor}" OUTPUT_FORMAT HEXADECIMAL)
set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=${pinchart_winnt}")
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=${pinchart_winnt}")
# Everything static, the C++ runtime and winpthread included, so that the
# program needs no DLL beyond Windows' own. No link time goes into the header,
# so that the same sources give the same program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp \
-Wl,--major-os-version,${pinchart_windows_major},--minor-os-version,${pinchart_windows_minor} \
-Wl,--major-subsystem-version,${pinchart_windows_major},--minor-subsystem-version,${pinchart_windows_minor}")
# A release program carries no symbols: a user has no debugger for them.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
