# SPDX-License-Identifier: MIT
# The manual page as plain text for the Windows folder (PARROTLY.TXT): the
# paths of a Linux install replaced by the folder's own (copied to
# C:\Parrotly, say), rendered by groff, with CR LF line ends as Windows
# programs expect.
#   cmake -DGROFF=... -DPAGE=parrotly.1 -DOUT=PARROTLY.TXT -P manual_text.cmake
file(READ "${PAGE}" page)
string(REPLACE "cp \\-R /usr/local/share/doc/parrotly/examples /tmp/pdemo\ncd /tmp/pdemo\n"
       "cd C:\\eParrotly\n" page "${page}")
string(REPLACE ".IR work/Header.Dat ,\n.IR work/OLD.MSG )"
       ".IR WORK\\eHeader.Dat ,\n.IR WORK\\eOLD.MSG )" page "${page}")
string(REPLACE "/usr/local/share/doc/parrotly/examples/" "C:\\eParrotly\\e" page "${page}")
string(REPLACE "/usr/local/share/doc/parrotly/" "C:\\eParrotly\\e" page "${page}")
file(WRITE "${OUT}.1" "${page}")
execute_process(COMMAND "${GROFF}" -man -Tutf8 -P-cbou "${OUT}.1" OUTPUT_VARIABLE text ERROR_QUIET)
file(REMOVE "${OUT}.1")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
