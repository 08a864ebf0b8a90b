@Echo Off
Rem Parrotly as the editor of an offline mail reader on Windows: set the
Rem reader's editor to this file. Parrotly reads the reader's configuration
Rem (a folder that ends in a backslash means its Config.Olx), writes the
Rem start of the reply, and the editor below opens it. Change C:\Olx\ to
Rem your reader's folder and the last line to your editor and reply file.
"%~dp0parrotly.exe" C:\Olx\
Notepad C:\Olx\Work\New.Msg
