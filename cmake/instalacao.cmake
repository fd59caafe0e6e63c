# What `cmake --install` puts under the prefix, and the Debian package that
# `cpack -G DEB` makes of it from the release build.
include(GNUInstallDirs)

# The programs: calor2d and every companion tool that registered itself.
get_property(calor2d_programas_instalados GLOBAL PROPERTY CALOR2D_PROGRAMAS_FERRAMENTAS)
install(TARGETS calor2d ${calor2d_programas_instalados} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The README with the figures it shows, and the example it runs.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs ${PROJECT_SOURCE_DIR}/examples DESTINATION ${CMAKE_INSTALL_DOCDIR})

# One short man page per program, with the project's version put in.
file(GLOB calor2d_paginas_man CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
foreach(pagina ${calor2d_paginas_man})
  get_filename_component(nome ${pagina} NAME)
  configure_file(${pagina} ${PROJECT_BINARY_DIR}/man/${nome} @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${nome} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

set(CPACK_PACKAGE_NAME calor2d)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "steady 2D heat diffusion by finite volumes on boundary-fitted grids")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "calor2d solves the Laplace and Poisson equations by the finite-volume method on structured, "
    "non-orthogonal grids of an L-shaped domain, compares the field with the analytical solution and writes "
    "a fixed-column listing. calor2d-malha makes its grids; calor2d-estudo runs grid-convergence studies; "
    "calor2d-campo judges a run (its field, whether it converged, its mesh).")
set(CPACK_PACKAGE_CONTACT "calor2d developers")
set(CPACK_STRIP_FILES ON)
# calor2d_<version>_amd64.deb; the libraries the programs link come from
# dpkg-shlibdeps, and gnuplot draws the plots of calor2d-estudo and calor2d-campo where it is there.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS gnuplot-nox)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
include(CPack)
