# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack -G DEB` makes of it from the release build.
include(GNUInstallDirs)

# The programs, each registered once (calor2d_programa).
get_property(calor2d_programas GLOBAL PROPERTY CALOR2D_PROGRAMAS)
install(TARGETS ${calor2d_programas} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The stand-in for cmd.exe that opens the files calor2d hands over in
# $VISUAL or $EDITOR (COMSPEC=calor2d-editor).
install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/usuario/editor.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME calor2d-editor)

# The README with the figures it shows, the example it runs, the copyright
# and the changelog (compressed, as the changelog of a Debian package is).
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/debian/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs ${PROJECT_SOURCE_DIR}/examples DESTINATION ${CMAKE_INSTALL_DOCDIR})

# One short man page per program, compressed. The pages name installed
# files (the README, calor2d-editor), so they are made at install time,
# when the prefix is known: `cmake --install --prefix` and the package's
# /usr alike.
file(GLOB calor2d_paginas_man CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
install(CODE "
  set(CALOR2D_PAGINAS [[${calor2d_paginas_man}]])
  set(CALOR2D_CHANGELOG [[${PROJECT_SOURCE_DIR}/cmake/debian/changelog]])
  set(CALOR2D_OBRA [[${PROJECT_BINARY_DIR}/instalacao]])
  set(PROJECT_VERSION [[${PROJECT_VERSION}]])
  set(CALOR2D_BINDIR [[${CMAKE_INSTALL_BINDIR}]])
  set(CALOR2D_DOCDIR [[${CMAKE_INSTALL_DOCDIR}]])
  set(CALOR2D_MANDIR [[${CMAKE_INSTALL_MANDIR}]])
")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/documentos_instalados.cmake)

set(CPACK_PACKAGE_NAME calor2d)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "steady 2D heat diffusion by finite volumes")
# Lines of at most 80 characters, as a package's description is shown.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "calor2d solves the Laplace and Poisson equations by the finite-volume\n"
    "method on structured, non-orthogonal grids of an L-shaped domain, compares\n"
    "the field with the analytical solution and writes a fixed-column listing.\n"
    "calor2d-malha makes its grids; calor2d-estudo runs grid-convergence\n"
    "studies; calor2d-campo judges a run (its field, whether it converged, its\n"
    "mesh).")
set(CPACK_PACKAGE_CONTACT "calor2d maintainers <maintainers@users.noreply.c-seed-53b6d6a3.example>")
set(CPACK_STRIP_FILES ON)
# calor2d_<version>_amd64.deb; the libraries the programs link come from
# dpkg-shlibdeps, and gnuplot draws the plots of calor2d-estudo and calor2d-campo where it is there.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS gnuplot-nox)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Folders rwxr-xr-x whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
