# The Windows program's zip: one folder holding a short text on how to run it,
# the licence (which must travel with every copy), and a work folder with
# pinchart.exe beside the sample picture, so that a double-click on the
# program makes both charts in the folder above it. The program is checked
# first (packaging/windows/check-exe.sh). The same sources give the same zip
# (scripts/pack-zip.sh), its entries with the time of SOURCE_DATE_EPOCH, or
# else of the last commit, or outside a repository of the files.
# Found here so that a machine without zip fails at the configure step.
find_program(PINCHART_ZIP zip REQUIRED)
find_program(PINCHART_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
set(PINCHART_ZIP_NAME pinchart-${PROJECT_VERSION}-windows-x86_64)
set(PINCHART_ZIP_STAGE ${PROJECT_BINARY_DIR}/zip-stage)
set(PINCHART_ZIP_TOP ${PINCHART_ZIP_STAGE}/${PINCHART_ZIP_NAME})
# The text's title, underlined to its own length.
set(PINCHART_README_TITLE "pinchart ${PROJECT_VERSION} for Windows (64-bit)")
string(LENGTH "${PINCHART_README_TITLE}" pinchart_title_length)
string(REPEAT "=" ${pinchart_title_length} PINCHART_README_RULE)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in ${PINCHART_ZIP_TOP}/README.txt
               @ONLY NEWLINE_STYLE WIN32)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PINCHART_ZIP_TOP}/LICENSE.txt @ONLY NEWLINE_STYLE WIN32)
configure_file(${PROJECT_SOURCE_DIR}/sample/Tarvelin.bmp ${PINCHART_ZIP_TOP}/work/Tarvelin.bmp COPYONLY)

set(PINCHART_ZIP_TIME $ENV{SOURCE_DATE_EPOCH})
if(NOT PINCHART_ZIP_TIME)
  execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE PINCHART_ZIP_TIME OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()

add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/${PINCHART_ZIP_NAME}.zip
  COMMAND ${PROJECT_SOURCE_DIR}/packaging/windows/check-exe.sh $<TARGET_FILE:pinchart> ${PINCHART_OBJDUMP}
          ${CMAKE_RC_COMPILER} ${PINCHART_WINDOWS_VERSION} ${PROJECT_VERSION}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:pinchart> ${PINCHART_ZIP_NAME}/work/pinchart.exe
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${PINCHART_ZIP_TIME}
          ${PROJECT_SOURCE_DIR}/scripts/pack-zip.sh ${PROJECT_BINARY_DIR}/${PINCHART_ZIP_NAME}.zip ${PINCHART_ZIP_NAME}
  WORKING_DIRECTORY ${PINCHART_ZIP_STAGE}
  DEPENDS pinchart ${PINCHART_ZIP_TOP}/README.txt ${PINCHART_ZIP_TOP}/LICENSE.txt ${PINCHART_ZIP_TOP}/work/Tarvelin.bmp
          ${PROJECT_SOURCE_DIR}/packaging/windows/check-exe.sh ${PROJECT_SOURCE_DIR}/scripts/pack-zip.sh
  COMMENT "Checking pinchart.exe and packing ${PINCHART_ZIP_NAME}.zip"
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${PROJECT_BINARY_DIR}/${PINCHART_ZIP_NAME}.zip)
