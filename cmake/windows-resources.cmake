# pinchart.exe's version resource and application manifest, compiled by the
# tool chain's resource compiler and linked into the program.
enable_language(RC)
set(PINCHART_MANIFEST ${PROJECT_BINARY_DIR}/pinchart.exe.manifest)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/pinchart.exe.manifest.in ${PINCHART_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/pinchart.rc.in ${PROJECT_BINARY_DIR}/pinchart.rc @ONLY)
target_sources(pinchart PRIVATE ${PROJECT_BINARY_DIR}/pinchart.rc)
# The resource compiler reads the manifest while it compiles the script.
set_property(SOURCE ${PROJECT_BINARY_DIR}/pinchart.rc TARGET_DIRECTORY pinchart APPEND PROPERTY
             OBJECT_DEPENDS ${PINCHART_MANIFEST})
