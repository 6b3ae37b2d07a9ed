# Configures SOURCE (a file whose name ends in .in) with @VARIABLE@ substitution, such as
# @PROJECT_VERSION@, and installs the result, named without the .in, into DESTINATION as part of
# the install component COMPONENT.
function(lumen_install_configured component source destination)
  get_filename_component(name "${source}" NAME_WLE)
  configure_file("${source}" "${name}" @ONLY)
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${name}" DESTINATION "${destination}"
          COMPONENT ${component})
endfunction()
