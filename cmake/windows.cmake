# What the Windows build takes from Debian's packages for Linux, which cannot
# be found the usual way in a cross-build.

# Eigen: headers only, in a folder of their own.
set(Eigen3_DIR /usr/share/eigen3/cmake CACHE PATH "Eigen's CMake package")

# CLI11: headers only, but Debian's CMake package puts the whole system
# include folder on the compiler's command line, and glibc's headers would
# then shadow mingw's. The CLI folder alone is copied into the build.
if(NOT TARGET CLI11::CLI11)
  file(COPY /usr/include/CLI DESTINATION ${PROJECT_BINARY_DIR}/cli11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${PROJECT_BINARY_DIR}/cli11)
  set(CLI11_FOUND TRUE)
  set(CLI11_DIR ${PROJECT_SOURCE_DIR}/cmake/windows CACHE PATH "CLI11 for the Windows build" FORCE)
endif()

# GoogleTest built here from the sources of Debian's googletest package, with
# no download.
if(CALOR2D_TESTS AND NOT TARGET GTest::gtest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# Each program carries version information (the project's version, the
# product's name) and the application manifest cmake/windows/calor2d.manifest.in:
# windres compiles an .rc file made for it into an object linked in (a
# command of its own, so that no compiler option of the C++ sources reaches
# windres).
function(calor2d_recursos_windows programa)
  set(CALOR2D_PROGRAMA ${programa})
  set(CALOR2D_DESCRICAO "${programa}, part of calor2d ${PROJECT_VERSION}")
  set(CALOR2D_MANIFESTO ${PROJECT_BINARY_DIR}/recursos/calor2d.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/calor2d.manifest.in ${CALOR2D_MANIFESTO} @ONLY)
  set(rc ${PROJECT_BINARY_DIR}/recursos/${programa}.rc)
  set(objeto ${PROJECT_BINARY_DIR}/recursos/${programa}.res.o)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/programa.rc.in ${rc} @ONLY)
  add_custom_command(OUTPUT ${objeto}
    COMMAND ${CMAKE_RC_COMPILER} -O coff -i ${rc} -o ${objeto}
    DEPENDS ${rc} ${CALOR2D_MANIFESTO} VERBATIM)
  target_sources(${programa} PRIVATE ${objeto})
endfunction()
