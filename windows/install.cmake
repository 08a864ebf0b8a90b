# SPDX-License-Identifier: MIT
# The Windows layout: one folder, as a DOS program's was. parrotly.exe with
# the sample EDIT.BAT beside it, the sample configuration and its work
# directory (parrotly.exe Config.Olx in that folder tries it out), the
# sample settings file (for %APPDATA%\Parrotly\), the README, the licence and
# the manual pages as plain text in CR LF lines, with the folder's paths.
install(TARGETS parrotly RUNTIME DESTINATION .)
install(FILES examples/EDIT.BAT examples/Config.Olx examples/custom.cfg examples/parrotly.conf
              README.md LICENSE DESTINATION .)
install(DIRECTORY examples/work/ DESTINATION WORK)
find_program(PARROTLY_GROFF groff)
if(PARROTLY_GROFF)
  install(CODE "
    execute_process(COMMAND \${CMAKE_COMMAND} -DGROFF=${PARROTLY_GROFF}
                    -DPAGE=${CMAKE_SOURCE_DIR}/parrotly.1 -DOUT=\${CMAKE_INSTALL_PREFIX}/PARROTLY.TXT
                    -P ${CMAKE_SOURCE_DIR}/windows/manual_text.cmake)
    execute_process(COMMAND \${CMAKE_COMMAND} -DGROFF=${PARROTLY_GROFF}
                    -DPAGE=${CMAKE_SOURCE_DIR}/parrotly.conf.5 -DOUT=\${CMAKE_INSTALL_PREFIX}/SETTINGS.TXT
                    -P ${CMAKE_SOURCE_DIR}/windows/manual_text.cmake)
  ")
endif()
