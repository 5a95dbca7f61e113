# The manual page, and the README with the behaviour page and the two chart
# pictures under docs/ that it links.
add_subdirectory(${PROJECT_SOURCE_DIR}/man ${PROJECT_BINARY_DIR}/man)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/behaviour.md docs/vvc-chart.png docs/mpi-chart.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
