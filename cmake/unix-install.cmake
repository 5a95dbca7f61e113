# The manual page, the README with the users' pages and the two chart
# pictures under docs/ that it links, and the sample picture that the manual
# page shows how to try.
add_subdirectory(${PROJECT_SOURCE_DIR}/man ${PROJECT_BINARY_DIR}/man)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The users' pages only: those of docs/dev/ are for contributors.
file(GLOB pinchart_user_docs CONFIGURE_DEPENDS docs/*.md docs/*.png)
install(FILES ${pinchart_user_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES sample/Tarvelin.bmp DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
