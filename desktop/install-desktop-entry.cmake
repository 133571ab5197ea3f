# Install time: a desktop entry whose Exec names the launcher under the prefix being installed to
# (`cmake --install --prefix P` may name another prefix than the one configured).
#   IN, OUT: template and result; PROGRAM: the launcher's name; the template's @EXEC@ is replaced.
set(bin "${CMAKE_INSTALL_PREFIX}/bin/${PROGRAM}")
if(bin MATCHES "[\n\r]")
  message(FATAL_ERROR "The install prefix holds a line break: no desktop entry can name it")
endif()
# An argument of an Exec key: % doubled; a path with a reserved character is quoted (\ " ` $
# escaped inside the double quotes); then \ escaped again as the key's string value. A plain path
# stays unquoted: simple openers take the Exec key's first word as the program.
string(REPLACE "%" "%%" arg "${bin}")
if(arg MATCHES "[] \t\"'\\><~|&;$*?#()`[]")
  string(REPLACE "\\" "\\\\" arg "${arg}")
  string(REPLACE "\"" "\\\"" arg "${arg}")
  string(REPLACE "`" "\\`" arg "${arg}")
  string(REPLACE "$" "\\$" arg "${arg}")
  set(arg "\"${arg}\"")
endif()
string(REPLACE "\\" "\\\\" EXEC "${arg}")
configure_file("${IN}" "${OUT}" @ONLY)
