# The manual page, the README with the pages and the two chart pictures under
# docs/ that it links, and the sample picture that the manual page shows how
# to try.
add_subdirectory(${PROJECT_SOURCE_DIR}/man ${PROJECT_BINARY_DIR}/man)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/architecture.md docs/behaviour.md docs/building.md docs/failures.md docs/limits.md
              docs/packaging.md docs/pictures.md docs/replacement.md docs/running.md docs/speed.md docs/text.md
              docs/web.md docs/windows.md docs/vvc-chart.png docs/mpi-chart.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES sample/Tarvelin.bmp DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
