# The Windows program's zip: pinchart.exe, a short text on how to run it and
# the licence (which must travel with every copy), made with CMake's own
# archiver so that packing needs nothing more.
set(PINCHART_ZIP_NAME pinchart-${PROJECT_VERSION}-windows-x86_64)
set(PINCHART_ZIP_STAGE ${PROJECT_BINARY_DIR}/zip-stage)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in ${PINCHART_ZIP_STAGE}/README.txt
               @ONLY NEWLINE_STYLE WIN32)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PINCHART_ZIP_STAGE}/LICENSE.txt @ONLY NEWLINE_STYLE WIN32)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/${PINCHART_ZIP_NAME}.zip
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:pinchart> ${PINCHART_ZIP_STAGE}/pinchart.exe
  COMMAND ${CMAKE_COMMAND} -E rm -f ${PROJECT_BINARY_DIR}/${PINCHART_ZIP_NAME}.zip
  COMMAND ${CMAKE_COMMAND} -E tar cf ${PROJECT_BINARY_DIR}/${PINCHART_ZIP_NAME}.zip --format=zip
          pinchart.exe README.txt LICENSE.txt
  WORKING_DIRECTORY ${PINCHART_ZIP_STAGE}
  DEPENDS pinchart ${PINCHART_ZIP_STAGE}/README.txt ${PINCHART_ZIP_STAGE}/LICENSE.txt
  COMMENT "Packing ${PINCHART_ZIP_NAME}.zip"
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${PROJECT_BINARY_DIR}/${PINCHART_ZIP_NAME}.zip)
