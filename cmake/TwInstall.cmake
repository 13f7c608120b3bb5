# Helpers for the install rules that sit beside what they install.

# Installs a troff manual page, with the project's version filled in and compressed as
# Debian wants it (gzip -9n: the same bytes on every build).
find_program(TW_GZIP gzip REQUIRED)
function(tw_install_man_page source)
  get_filename_component(name ${source} NAME)
  string(REGEX MATCH "[0-9]$" section ${name})
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${name})
  configure_file(${source} ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND ${TW_GZIP} -9nc ${page} > ${page}.gz
    DEPENDS ${page}
    COMMENT "Compressing the manual page ${name}")
  add_custom_target(man_${name} ALL DEPENDS ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# Installs a desktop entry and its scalable icon, both named by the application id.
function(tw_install_desktop_entry id)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/${id}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/${id}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endfunction()
