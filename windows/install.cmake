# The Windows layout: one folder, as a DOS program's was. parrotly.exe with
# the sample EDIT.BAT beside it, the sample configuration and its work
# directory (parrotly.exe Config.Olx in that folder tries it out), the README
# and the manual page as plain text.
install(TARGETS parrotly RUNTIME DESTINATION .)
install(FILES examples/EDIT.BAT examples/Config.Olx examples/custom.cfg README.md DESTINATION .)
install(DIRECTORY examples/work/ DESTINATION WORK)
find_program(PARROTLY_GROFF groff)
if(PARROTLY_GROFF)
  install(CODE "
    execute_process(COMMAND ${PARROTLY_GROFF} -man -Tutf8 -P-cbou ${CMAKE_SOURCE_DIR}/parrotly.1
                    OUTPUT_FILE \${CMAKE_INSTALL_PREFIX}/PARROTLY.TXT ERROR_QUIET)
  ")
endif()
