# SPDX-License-Identifier: MIT
# Makes the site folder from the build's outputs: every file whose content
# can change gets the first 12 hex digits of its SHA-256 in its name, so a
# host may keep it for a year; index.html, sw.js and the manifest keep fixed
# names and are revalidated. Compressible files get a gzip twin beside them
# for hosts that serve those (nginx's gzip_static). Anything else in the
# folder, an older build's files among them, goes.
# The page asks for the bytes its first screen needs together with itself:
# FIRST_READS (lapozo-first-reads) says which and writes them out, in whole
# blocks, as a small file of their own (first.HASH.bin, with its twin), so
# they come compressed; without it the page asks for them by ranges.
# BOOK_DIR is a native build's book folder: the edition's model (book.json)
# goes into the site too, and the page's title and the content file's name
# and size come from it; the content file is the one it names there.
#   cmake -DSITE=... -DOUT=... -DWEB=... -DICONS=... -DBOOK_DIR=... [-DFIRST_READS=...] -P make_site.cmake
foreach(v SITE OUT WEB ICONS BOOK_DIR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "make_site.cmake needs -D${v}=")
  endif()
endforeach()

find_program(GZIP gzip)
file(MAKE_DIRECTORY ${SITE})
set(kept index.html index.html.gz sw.js manifest.webmanifest)

# Copies SOURCE to SITE as STEM.<hash>.EXT; OUT_VAR gets the new name.
function(hashed source stem ext out_var)
  file(SHA256 "${source}" sum)
  string(SUBSTRING ${sum} 0 12 short)
  set(name "${stem}.${short}.${ext}")
  if(NOT EXISTS "${SITE}/${name}")
    file(COPY_FILE "${source}" "${SITE}/${name}" ONLY_IF_DIFFERENT)
  endif()
  set(${out_var} "${name}" PARENT_SCOPE)
  set(kept ${kept} "${name}" PARENT_SCOPE)
endfunction()

function(twin name)
  set(kept ${kept} "${name}.gz" PARENT_SCOPE)
  if(GZIP AND (NOT EXISTS "${SITE}/${name}.gz" OR "${SITE}/${name}" IS_NEWER_THAN "${SITE}/${name}.gz"))
    execute_process(COMMAND ${GZIP} -9 -n -c "${name}" WORKING_DIRECTORY ${SITE}
                    OUTPUT_FILE "${SITE}/${name}.gz" RESULT_VARIABLE r)
    if(NOT r EQUAL 0)
      message(FATAL_ERROR "gzip failed on ${name}")
    endif()
  endif()
endfunction()

# The edition's facts, from its model.
set(MODEL "${BOOK_DIR}/book.json")
if(NOT EXISTS "${MODEL}")
  message(FATAL_ERROR "no edition model at ${MODEL} (the native build writes book.json beside the content file)")
endif()
file(READ "${MODEL}" model_json)
string(JSON TITLE GET "${model_json}" edition title)
string(JSON CONTENT_NAME GET "${model_json}" edition file)
string(JSON CONTENT_SIZE GET "${model_json}" edition size)
string(JSON EDITION GET "${model_json}" edition hash)
set(BOOK "${BOOK_DIR}/${CONTENT_NAME}")
# A shorter name for a phone's home screen: the title up to its first dash.
string(FIND "${TITLE}" " - " dash)
if(dash GREATER 0)
  string(SUBSTRING "${TITLE}" 0 ${dash} SHORT_TITLE)
else()
  set(SHORT_TITLE "${TITLE}")
endif()
foreach(v TITLE SHORT_TITLE)
  string(REPLACE "&" "&amp;" ${v}_HTML "${${v}}")
  string(REPLACE "<" "&lt;" ${v}_HTML "${${v}_HTML}")
  string(REPLACE ">" "&gt;" ${v}_HTML "${${v}_HTML}")
  string(REPLACE "\"" "&quot;" ${v}_HTML "${${v}_HTML}")
  string(REPLACE "\\" "\\\\" ${v}_JSON "${${v}}")
  string(REPLACE "\"" "\\\"" ${v}_JSON "${${v}_JSON}")
endforeach()
get_filename_component(content_stem "${CONTENT_NAME}" NAME_WE)
get_filename_component(content_ext "${CONTENT_NAME}" EXT)
string(SUBSTRING "${content_ext}" 1 -1 content_ext)

hashed("${OUT}/lapozo.js" lapozo js JS)
hashed("${OUT}/lapozo.wasm" lapozo wasm WASM)
hashed("${BOOK}" "${content_stem}" ${content_ext} CONTENT_FILE)
hashed("${MODEL}" book json MODEL_FILE)
twin(${JS})
twin(${WASM})
twin(${CONTENT_FILE})
twin(${MODEL_FILE})
set(ICON_LIST "")
foreach(s 32 256 512)
  if(EXISTS "${ICONS}/${s}x${s}/lapozo.png")
    hashed("${ICONS}/${s}x${s}/lapozo.png" "icon-${s}" png ICON_${s})
    if(ICON_LIST)
      string(APPEND ICON_LIST ", ")
    endif()
    string(APPEND ICON_LIST "{ \"src\": \"${ICON_${s}}\", \"sizes\": \"${s}x${s}\", "
           "\"type\": \"image/png\", \"purpose\": \"any\" }")
  else()
    message(FATAL_ERROR "no ${s}x${s} icon in ${ICONS}")
  endif()
endforeach()

set(FIRST "null")
set(FIRST_PART "")
if(FIRST_READS)
  execute_process(COMMAND ${FIRST_READS} ${BOOK} ${OUT}/first.bin OUTPUT_VARIABLE span RESULT_VARIABLE r)
  if(NOT r EQUAL 0 OR NOT span MATCHES "^([0-9]+) ([0-9]+)")
    message(FATAL_ERROR "lapozo-first-reads failed on ${BOOK}")
  endif()
  # The part starts at the block of the first byte read.
  math(EXPR first_at "${CMAKE_MATCH_1} / 4096 * 4096")
  hashed("${OUT}/first.bin" first bin FIRST_PART)
  twin(${FIRST_PART})
  file(SIZE "${SITE}/${FIRST_PART}" first_size)
  set(FIRST "{ url: '${FIRST_PART}', at: ${first_at}, size: ${first_size} }")
endif()
# The decoded sizes of what the first screen waits for, for the progress bar.
file(SIZE "${SITE}/${JS}" JS_SIZE)
file(SIZE "${SITE}/${WASM}" WASM_SIZE)

# A '#' in a URL starts its fragment.
string(REPLACE "#" "%23" CONTENT "${CONTENT_FILE}")
# The content file's twin, asked for as it is (by ranges, so that it can go
# on where it stopped) and unpacked by the page.
set(PACKED "")
if(GZIP)
  set(PACKED "${CONTENT}.gz")
endif()
# The build's name: all its files' names together.
string(SHA256 VERSION "${JS}${WASM}${CONTENT}${FIRST_PART}${MODEL_FILE}${ICON_32}${ICON_256}${ICON_512}")
string(SUBSTRING ${VERSION} 0 12 VERSION)
set(ICONS_JSON "${ICON_LIST}")
configure_file(${WEB}/index.html ${SITE}/index.html @ONLY)
configure_file(${WEB}/manifest.webmanifest ${SITE}/manifest.webmanifest @ONLY)
set(FILES "'./', 'manifest.webmanifest', '${JS}', '${WASM}', '${CONTENT}', '${MODEL_FILE}', "
          "'${ICON_32}', '${ICON_256}', '${ICON_512}'")
string(REPLACE ";" "" FILES "${FILES}")
if(FIRST_PART)
  string(APPEND FILES ", '${FIRST_PART}'")
endif()
configure_file(${WEB}/sw.js ${SITE}/sw.js @ONLY)
twin(index.html)

file(GLOB present RELATIVE ${SITE} ${SITE}/*)
foreach(f ${present})
  list(FIND kept "${f}" at)
  if(at EQUAL -1)
    file(REMOVE_RECURSE "${SITE}/${f}")
  endif()
endforeach()
