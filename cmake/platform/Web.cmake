# The browser: built with Emscripten (scripts/build-web.sh). The program
# becomes a module that the page's worker starts over Emscripten's file system
# in memory; the tests run under Node on the host's files. The system layer is
# the portable POSIX one, without access lists; the text is FreeType, built from Debian's source,
# with the faces that the page carries. The platform-neutral tests only: the
# program is no process to start here, and its whole runs are the page's own
# tests (tests/web). Emscripten's long double is no x87 one.
set(PINCHART_OS_PARTS posix web)
set(PINCHART_TEXT_BACKEND freetype)
set(PINCHART_FACE_CHOICE given)
set(PINCHART_TEST_SUPPORT posix)
set(PINCHART_TEST_PARTS)
set(PINCHART_INSTALL)

set(PINCHART_FREETYPE_PREFIX "${PROJECT_BINARY_DIR}/../freetype" CACHE PATH "FreeType built for WebAssembly")
add_library(PkgConfig::FREETYPE INTERFACE IMPORTED)
target_include_directories(PkgConfig::FREETYPE INTERFACE ${PINCHART_FREETYPE_PREFIX}/include/freetype2)
target_link_libraries(PkgConfig::FREETYPE INTERFACE ${PINCHART_FREETYPE_PREFIX}/lib/libfreetype.a)

# The failures are exceptions, which Emscripten leaves out unless asked. The
# largest picture and its chart take some 400 MB, past the first memory.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB)
# The program for the page: started by the worker (web/worker.js), which
# gives it the picture (in memory, or a file read where the program reads it)
# and the faces in its file system, takes the charts, and has the program's
# reader decode a chart's pixels.
set(page_options -sMODULARIZE=1 -sEXPORT_NAME=PinchartProgram -sENVIRONMENT=worker -sINVOKE_RUN=0
    -sFORCE_FILESYSTEM=1 -lworkerfs.js -sEXPORTED_RUNTIME_METHODS=FS$<COMMA>callMain$<COMMA>HEAPU8$<COMMA>HEAP32
    -sEXPORTED_FUNCTIONS=_main$<COMMA>_malloc$<COMMA>_free$<COMMA>_pinchart_pixels$<COMMA>_pinchart_release_pixels)
# Everything else is a test under Node, on the host's own files.
set(node_options -sNODERAWFS=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)
add_link_options("$<IF:$<STREQUAL:$<TARGET_PROPERTY:NAME>,pinchart>,${page_options},${node_options}>")
