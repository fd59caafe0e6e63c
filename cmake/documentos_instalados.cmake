# Run by `cmake --install` (and so by cpack), after the variables that
# cmake/instalacao.cmake sets: each man page with the version and the
# installed paths put in, and the changelog, compressed as Debian's policy
# asks. gzip -9n keeps no name and no time stamp, so the same page gives the
# same bytes at every install.
file(MAKE_DIRECTORY ${CALOR2D_OBRA})

function(comprimir arquivo)
  execute_process(COMMAND gzip -9nf ${arquivo} RESULT_VARIABLE falhou)
  if(falhou)
    message(FATAL_ERROR "gzip could not compress ${arquivo}")
  endif()
endfunction()

# What the pages name: the installed README and calor2d-editor, wherever the
# prefix puts them.
set(CALOR2D_README "${CMAKE_INSTALL_PREFIX}/${CALOR2D_DOCDIR}/README.md")
set(CALOR2D_EDITOR "${CMAKE_INSTALL_PREFIX}/${CALOR2D_BINDIR}/calor2d-editor")
foreach(pagina ${CALOR2D_PAGINAS})
  get_filename_component(nome ${pagina} NAME)
  configure_file(${pagina} ${CALOR2D_OBRA}/${nome} @ONLY)
  comprimir(${CALOR2D_OBRA}/${nome})
  file(INSTALL ${CALOR2D_OBRA}/${nome}.gz DESTINATION "${CMAKE_INSTALL_PREFIX}/${CALOR2D_MANDIR}/man1")
endforeach()

configure_file(${CALOR2D_CHANGELOG} ${CALOR2D_OBRA}/changelog COPYONLY)
comprimir(${CALOR2D_OBRA}/changelog)
file(INSTALL ${CALOR2D_OBRA}/changelog.gz DESTINATION "${CMAKE_INSTALL_PREFIX}/${CALOR2D_DOCDIR}")
