# The release zip of the Windows build (cpack -G ZIP in build-windows):
# calor2d-<version>-win64.zip, one folder holding the four programs, the
# README and the example (run data file and mesh files).
install(TARGETS calor2d calor2d-malha calor2d-estudo calor2d-campo RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME calor2d)
set(CPACK_PACKAGE_VENDOR calor2d)
set(CPACK_PACKAGE_FILE_NAME calor2d-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES TRUE)
include(CPack)
