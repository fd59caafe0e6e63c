# The release zip of the Windows build (cpack -G ZIP in build-windows):
# calor2d-<version>-win64.zip, one folder holding the programs (each
# registered once, calor2d_programa), README-Windows.txt (what to do first
# on Windows), the README with the pictures it shows, and the example (run
# data file and mesh files).
get_property(calor2d_programas GLOBAL PROPERTY CALOR2D_PROGRAMAS)
install(TARGETS ${calor2d_programas} RUNTIME DESTINATION .)
# With Windows' line ends, which every Notepad shows as lines.
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/README-Windows.txt.in ${PROJECT_BINARY_DIR}/README-Windows.txt @ONLY
  NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_BINARY_DIR}/README-Windows.txt DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs ${PROJECT_SOURCE_DIR}/examples DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME calor2d)
set(CPACK_PACKAGE_VENDOR calor2d)
set(CPACK_PACKAGE_FILE_NAME calor2d-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES TRUE)
include(CPack)
