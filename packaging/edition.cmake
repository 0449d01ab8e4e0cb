# SPDX-License-Identifier: MIT
# The packaging's files that name the edition (its title, its content file),
# made at build time from the edition's model, which the book's build writes:
#   cmake -DMODEL=book.json -DSRC=packaging -DOUT=dir -DREADER_FROM_BIN=... -DDATA_FROM_BIN=... -P edition.cmake
# Each template NAME.in becomes OUT/NAME (the launcher: OUT/lapozo-launcher),
# written only when it changes.
foreach(v MODEL SRC OUT READER_FROM_BIN DATA_FROM_BIN)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "edition.cmake needs -D${v}=")
  endif()
endforeach()

file(READ "${MODEL}" model)
string(JSON TITLE GET "${model}" edition title)
string(JSON CONTENT_NAME GET "${model}" edition file)

# The title and the name as each kind of file writes them.
string(REPLACE "&" "&amp;" TITLE_XML "${TITLE}")
string(REPLACE "<" "&lt;" TITLE_XML "${TITLE_XML}")
string(REPLACE ">" "&gt;" TITLE_XML "${TITLE_XML}")
foreach(v TITLE CONTENT_NAME)
  # roff: a backslash and a minus sign are escaped; a leading dot or quote would start a request.
  string(REPLACE "\\" "\\e" ${v}_ROFF "${${v}}")
  string(REPLACE "-" "\\-" ${v}_ROFF "${${v}_ROFF}")
endforeach()
# A shell here-document that expands: \, $ and ` are escaped.
string(REPLACE "\\" "\\\\" TITLE_HEREDOC "${TITLE}")
string(REPLACE "$" "\\$" TITLE_HEREDOC "${TITLE_HEREDOC}")
string(REPLACE "`" "\\`" TITLE_HEREDOC "${TITLE_HEREDOC}")
# Inside single quotes.
string(REPLACE "'" "'\\''" CONTENT_NAME_SH "${CONTENT_NAME}")

file(MAKE_DIRECTORY "${OUT}")
foreach(f lapozo.desktop lapozo.metainfo.xml lapozo.1 lapozo-book.1)
  configure_file("${SRC}/${f}.in" "${OUT}/${f}" @ONLY)
endforeach()
configure_file("${SRC}/lapozo.in" "${OUT}/lapozo-launcher" @ONLY FILE_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
