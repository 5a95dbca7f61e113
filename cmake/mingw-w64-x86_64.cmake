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
set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=0x0600")
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0600")
# Everything static, the C++ runtime and winpthread included, so that the
# program needs no DLL beyond Windows' own. No link time goes into the header,
# so that the same sources give the same program.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -Wl,--no-insert-timestamp -Wl,--major-os-version,6,--minor-os-version,0 \
-Wl,--major-subsystem-version,6,--minor-subsystem-version,0")
# A release program carries no symbols: a user has no debugger for them.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
