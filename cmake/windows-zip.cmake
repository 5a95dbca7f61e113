# The Windows program's zip: pinchart.exe, a short text on how to run it and
# the licence (which must travel with every copy). The program is checked
# first (packaging/windows/check-exe.sh). The same sources give the same zip
# (scripts/pack-zip.sh), its entries with the time of SOURCE_DATE_EPOCH, or
# else of the last commit, or outside a repository of the files.
# Found here so that a machine without zip fails at the configure step.
find_program(PINCHART_ZIP zip REQUIRED)
find_program(PINCHART_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
set(PINCHART_ZIP_NAME pinchart-${PROJECT_VERSION}-windows-x86_64)
set(PINCHART_ZIP_STAGE ${PROJECT_BINARY_DIR}/zip-stage)
set(PINCHART_ZIP_FILES pinchart.exe README.txt LICENSE.txt)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in ${PINCHART_ZIP_STAGE}/README.txt
               @ONLY NEWLINE_STYLE WIN32)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PINCHART_ZIP_STAGE}/LICENSE.txt @ONLY NEWLINE_STYLE WIN32)

set(PINCHART_ZIP_TIME $ENV{SOURCE_DATE_EPOCH})
if(NOT PINCHART_ZIP_TIME)
  execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE PINCHART_ZIP_TIME OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()

add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/${PINCHART_ZIP_NAME}.zip
  COMMAND ${PROJECT_SOURCE_DIR}/packaging/windows/check-exe.sh $<TARGET_FILE:pinchart> ${PINCHART_OBJDUMP}
          ${CMAKE_RC_COMPILER} ${PINCHART_WINDOWS_VERSION} ${PROJECT_VERSION}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:pinchart> pinchart.exe
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${PINCHART_ZIP_TIME}
          ${PROJECT_SOURCE_DIR}/scripts/pack-zip.sh ${PROJECT_BINARY_DIR}/${PINCHART_ZIP_NAME}.zip ${PINCHART_ZIP_FILES}
  WORKING_DIRECTORY ${PINCHART_ZIP_STAGE}
  DEPENDS pinchart ${PINCHART_ZIP_STAGE}/README.txt ${PINCHART_ZIP_STAGE}/LICENSE.txt
          ${PROJECT_SOURCE_DIR}/packaging/windows/check-exe.sh ${PROJECT_SOURCE_DIR}/scripts/pack-zip.sh
  COMMENT "Checking pinchart.exe and packing ${PINCHART_ZIP_NAME}.zip"
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${PROJECT_BINARY_DIR}/${PINCHART_ZIP_NAME}.zip)
