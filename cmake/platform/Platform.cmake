# The platform the program is built for, chosen here and nowhere else: each
# file beside this one names the folders of the system layer (src/os) and the
# text backend (src/text) that its platform builds, with what they link. A new
# system joins with a file of its own here and its folders under src/.
if(WIN32)
  set(pinchart_default_platform Windows)
elseif(EMSCRIPTEN)
  set(pinchart_default_platform Web)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(pinchart_default_platform Linux)
else()
  set(pinchart_default_platform Posix)
endif()
set(PINCHART_PLATFORM ${pinchart_default_platform} CACHE STRING "The platform to build for: a file of cmake/platform")
if(NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/${PINCHART_PLATFORM}.cmake)
  message(FATAL_ERROR "No platform ${PINCHART_PLATFORM} in cmake/platform")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/${PINCHART_PLATFORM}.cmake)
