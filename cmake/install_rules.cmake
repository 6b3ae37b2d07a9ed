# Configures SOURCE (a file whose name ends in .in) with @VARIABLE@ substitution, such as
# @PROJECT_VERSION@, and installs the result, named without the .in, into DESTINATION as part of
# the install component COMPONENT.
function(lumen_install_configured component source destination)
  get_filename_component(name "${source}" NAME_WLE)
  configure_file("${source}" "${name}" @ONLY)
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${name}" DESTINATION "${destination}"
          COMPONENT ${component})
endfunction()

# Installs the window program PROGRAM as the install component of its name, with what a desktop
# wants from the resources folder beside it: the menu entry PROGRAM.desktop, the icon theme
# folder icons/, the AppStream metainfo invalid.lumenframe.PROGRAM.metainfo.xml.in and the
# manual page PROGRAM.1.in.
function(lumen_install_window_program program)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${program})
  install(FILES resources/${program}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${program})
  install(DIRECTORY resources/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
          COMPONENT ${program})
  lumen_install_configured(${program} resources/invalid.lumenframe.${program}.metainfo.xml.in
                           ${CMAKE_INSTALL_DATADIR}/metainfo)
  lumen_install_configured(${program} resources/${program}.1.in ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
