# SPDX-License-Identifier: MIT
# The layers of the tree held against tools/layers.cmake, and the boundary
# of program code (app, screen, views, content): it reaches the platform
# only through its program-facing headers (platform/kit.h and the leaf
# tables key_codes.h and encoding.h), and uses no file, console, process,
# environment or clock call of its own, nothing of SDL or emscripten. Three
# layers of checks, each catching what the others cannot:
#   include  the #include lines of every C++ file: only the folders its own
#            folder may include; in program code no other platform header
#            and no header of the C library's files, the system, the
#            process or the clock;
#   compile  platform/program_guard.h, force-included by the build into
#            program code, poisons the C library's files, process and
#            environment calls and the kit's storage;
#   symbol   every library's objects refer to nothing that a folder they
#            may not include defines, nor to SDL or emscripten where their
#            folder may not; program code's objects to no file, folder,
#            console, process, environment or clock call of the C library
#            or the system, and to nothing of namespace platform (the
#            backends' side).
#
#   cmake -DROOT=src -DMODE=program -DNM=nm -DOBJECTS=list -P backend_free.cmake
#       program code's includes and its objects' calls
#   cmake -DROOT=src -DMODE=layers -DNM=nm -DOBJECTS=list -P backend_free.cmake
#       every file's includes and every object's symbols against the layers
#   cmake -DROOT=src -DMODE=objects -DNM=nm -DOBJECTS=list -P backend_free.cmake
#       both checks of the objects alone (the web page's, built apart)
#   cmake -DROOT=src -DNM=nm -DCXX=c++ -DOBJECTS=list -DFIXTURES=dir -DWORK=dir -P backend_free.cmake
#       checks the checker: every fixture bad_LAYER_*.cpp must be caught by
#       that layer, and every good_*.cpp by none. A fixture in a subfolder
#       is judged as a file of that folder of the tree, one at the top as
#       program code (of app/); one with lines "// case: TEXT" is compiled
#       once for each with CASE defined as TEXT, and each must be caught.
# OBJECTS lists the libraries' object files, one a line.
cmake_minimum_required(VERSION 3.16)

include(${ROOT}/tools/layers.cmake)

set(allowed_platform "platform/kit\\.h|platform/key_codes\\.h|platform/encoding\\.h")
set(forbidden_system "^(cstdio|stdio\\.h|fstream|iostream|istream|ostream|filesystem|dirent\\.h|fcntl\\.h|unistd\\.h"
  "|sys/.*|SDL.*|emscripten.*|ctime|time\\.h|chrono|thread|csignal|signal\\.h|spawn\\.h)$")
string(REPLACE ";" "" forbidden_system "${forbidden_system}")

# Symbols of files, folders and the console, as compilers and C libraries
# name them (glibc's checked and 64-bit variants included); then those of
# the process, the environment and the clock.
set(forbidden_symbols
  "^_?_?(f|fd|fre)open(64)?$" "^fclose$" "^_?_?f(read|write)(_unlocked|_chk)?$" "^fseeko?(64)?$" "^ftello?(64)?$"
  "^rewind$" "^f(get|set)pos(64)?$" "^(_IO_)?(f?getc|f?putc|getc|putc)(_unlocked)?$"
  "^_?_?f(gets|puts)(_chk|_unlocked)?$"
  "^_?_?v?f?printf(_chk)?$" "^_?_?(isoc99_|isoc23_)?v?fscanf$" "^puts$" "^putchar$" "^perror$" "^fflush$" "^setv?buf$"
  "^tmpfile(64)?$" "^tmpnam$" "^remove$" "^rename(at2?)?$" "^unlink(at)?$" "^(sym)?link(at)?$" "^mkdir(at)?$" "^rmdir$"
  "^(fd)?opendir$" "^readdir(64)?(_r)?$" "^closedir$" "^scandir(64)?$" "^_?_?open(at)?(64)?(_2)?$" "^creat(64)?$"
  "^_?_?p?read(64)?(_chk)?$" "^p?write(64)?$" "^close$" "^lseek(64)?$" "^_?_?[fl]?x?stat(at)?(64)?$" "^statx$"
  "^access$" "^chdir$" "^getcwd$" "^dup2?$" "^syscall$" "^std(in|out|err)$" "^_IO_2_1_std"
  "^SDL_" "^_?emscripten_" "^_emval_" "8platform"
  "basic_(i|o)?fstream" "basic_filebuf" "St10filesystem"
  "^_?_?exit$" "^_Exit$" "^(at_)?quick_exit$" "^atexit$" "^abort$" "^system$" "^popen$" "^v?fork$" "^exec[lv]p?e?$"
  "^posix_spawnp?$" "^kill$" "^raise$" "^signal$" "^sigaction$"
  "^(secure_)?getenv$" "^(un)?setenv$" "^putenv$" "^clearenv$" "^environ$" "^__environ$"
  "^time$" "^clock$" "^clock_gettime(64)?$" "^gettimeofday$" "^times$" "^(local|gm)time(_r)?$" "^mktime$"
  "^strftime$" "^c?time_r?$" "^asctime(_r)?$" "^nanosleep$" "^u?sleep$" "St6chrono")

# Libraries whose headers and symbols a folder must name to use them.
set(library_headers_SDL "^SDL2?/|^SDL[_.]")
set(library_symbols_SDL "^SDL_")
set(library_headers_emscripten "^emscripten[./]")
set(library_symbols_emscripten "^_?emscripten_|^_emval_|^_embind_")

# ---- the table ------------------------------------------------------------

set(layers "")
foreach(row ${LAPOZO_LAYERS})
  if(NOT row MATCHES "^([^:]+):(.*)$")
    message(FATAL_ERROR "tools/layers.cmake: '${row}' is no row (FOLDER: FOLDERS...)")
  endif()
  set(name ${CMAKE_MATCH_1})
  string(STRIP "${CMAKE_MATCH_2}" reach)
  separate_arguments(reach UNIX_COMMAND "${reach}")
  list(APPEND layers ${name})
  set("reach_${name}" ${reach})
endforeach()
set(generated "")
foreach(row ${LAPOZO_GENERATED_LAYERS})
  if(row MATCHES "^([^:]+):[ ]*(.*)$")
    list(APPEND generated ${CMAKE_MATCH_1})
    set("generated_${CMAKE_MATCH_1}" ${CMAKE_MATCH_2})
  endif()
endforeach()

# The layer of a folder of the tree: the nearest one the table names; "" for none.
function(layer_of_folder folder out)
  set(d "${folder}")
  while(NOT d STREQUAL "" AND NOT d STREQUAL ".")
    list(FIND layers "${d}" at)
    if(NOT at EQUAL -1)
      set(${out} "${d}" PARENT_SCOPE)
      return()
    endif()
    get_filename_component(d "${d}" DIRECTORY)
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Whether files of layer may reach what (a layer, or SDL, emscripten, program).
function(may_reach layer what out)
  set(reach ${reach_${layer}})
  if(what STREQUAL layer OR "*" IN_LIST reach OR what IN_LIST reach)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The library (SDL, emscripten) that a header or a symbol (kind headers or
# symbols) belongs to, where files of layer may not reach it; "" else.
function(foreign_library layer what kind out)
  set(${out} "" PARENT_SCOPE)
  foreach(lib SDL emscripten)
    if(what MATCHES "${library_${kind}_${lib}}")
      may_reach("${layer}" ${lib} ok)
      if(NOT ok)
        set(${out} ${lib} PARENT_SCOPE)
      endif()
    endif()
  endforeach()
endfunction()

function(is_program layer out)
  if(layer IN_LIST LAPOZO_PROGRAM_LAYERS)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# ---- includes -------------------------------------------------------------

# What a file of `layer` includes that it may not. With only_program, just
# what program code may not (the platform's other headers, the system's).
function(include_problems file layer only_program out)
  set(found "")
  is_program("${layer}" program)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(l ${lines})
    if(NOT l MATCHES "[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(h ${CMAKE_MATCH_1})
    if(program AND h MATCHES "(^|/)platform/" AND NOT h MATCHES "(^|/)(${allowed_platform})$")
      list(APPEND found "${l}: program code reaches the platform only through platform/kit.h")
      continue()
    endif()
    if(l MATCHES "\"" AND EXISTS ${ROOT}/${h} AND NOT IS_DIRECTORY ${ROOT}/${h})
      get_filename_component(d "${h}" DIRECTORY)
      layer_of_folder("${d}" target)
      if(NOT only_program AND NOT (program AND target STREQUAL "platform"))
        may_reach("${layer}" "${target}" ok)
        if(NOT ok)
          list(APPEND found "${l}: ${layer}/ may not include ${target}/")
        endif()
      endif()
      continue()
    endif()
    if(program AND (h MATCHES "SDL|emscripten" OR (l MATCHES "<" AND h MATCHES "${forbidden_system}")))
      list(APPEND found "${l}: not in program code")
      continue()
    endif()
    if(NOT only_program)
      foreign_library("${layer}" "${h}" headers lib)
      if(lib)
        list(APPEND found "${l}: ${layer}/ may not include ${lib}")
      endif()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Every C++ file of the tree with its layer; a file whose folder has none
# is a problem of its own. Build folders (a CMakeCache.txt) are passed over.
function(tree_files out_files out_problems)
  set(files "")
  set(problems "")
  file(GLOB tops RELATIVE ${ROOT} ${ROOT}/*)
  foreach(top ${tops})
    if(NOT IS_DIRECTORY ${ROOT}/${top} OR top MATCHES "^\\." OR EXISTS ${ROOT}/${top}/CMakeCache.txt)
      continue()
    endif()
    file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${top}/*.cpp ${ROOT}/${top}/*.h)
    foreach(f ${found})
      get_filename_component(d "${f}" DIRECTORY)
      layer_of_folder("${d}" layer)
      if(layer STREQUAL "")
        list(APPEND problems "${f}: its folder has no row in tools/layers.cmake")
      else()
        list(APPEND files "${f}")
      endif()
    endforeach()
  endforeach()
  set(${out_files} "${files}" PARENT_SCOPE)
  set(${out_problems} "${problems}" PARENT_SCOPE)
endfunction()

# ---- symbols --------------------------------------------------------------

# The layer of an object file: by the name of the source the build made,
# else by the source's folder (what follows "<target>.dir/", the tree's own
# path dropped where the object of a source outside the build's tree has it).
function(layer_of_object object out)
  get_filename_component(name "${object}" NAME)
  string(REGEX REPLACE "\\.(o|obj)$" "" source "${name}")
  if(source IN_LIST generated)
    set(${out} "${generated_${source}}" PARENT_SCOPE)
    return()
  endif()
  set(rel "${object}")
  if(rel MATCHES "\\.dir/(.*)$")
    set(rel "${CMAKE_MATCH_1}")
  endif()
  string(REGEX REPLACE "^/" "" root_rel "${ROOT}")
  string(FIND "${rel}" "${root_rel}/" at)
  if(at EQUAL 0)
    string(LENGTH "${root_rel}/" n)
    string(SUBSTRING "${rel}" ${n} -1 rel)
  endif()
  get_filename_component(d "${rel}" DIRECTORY)
  layer_of_folder("${d}" layer)
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

# Reads an object's symbols: the ones it refers to into <prefix>_undefined,
# its strong global definitions into <prefix>_defined.
function(read_symbols object prefix)
  execute_process(COMMAND ${NM} -P ${object} OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${object}: ${err}")
  endif()
  string(REGEX MATCHALL "[^\n]+" rows "${listing}")
  set(undefined "")
  set(defined "")
  foreach(row ${rows})
    if(NOT row MATCHES "^([^ ]+) ([A-Za-z])")
      continue()
    endif()
    set(type "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "@.*" "" name "${CMAKE_MATCH_1}")
    if(type STREQUAL "U")
      list(APPEND undefined "${name}")
    elseif(type MATCHES "^[TDBR]$" AND name MATCHES "^[A-Za-z0-9_.]+$")
      list(APPEND defined "${name}")
    endif()
  endforeach()
  set(${prefix}_undefined "${undefined}" PARENT_SCOPE)
  set(${prefix}_defined "${defined}" PARENT_SCOPE)
endfunction()

# Who defines what, from the listed objects: definer_<symbol> holds the
# layers. The mains', the tests' and the benches' definitions are no
# layer's to guard (the mains define what the platform declares for them).
macro(read_definitions list_file)
  file(STRINGS "${list_file}" objects)
  set(object_layers "")
  foreach(o ${objects})
    layer_of_object("${o}" l)
    list(APPEND object_layers "${l}")
    read_symbols("${o}" sym)
    set("undefined_${o}" "${sym_undefined}")
    if(NOT l STREQUAL "" AND NOT l MATCHES "^(mains|tests|bench)$")
      foreach(s ${sym_defined})
        list(APPEND "definer_${s}" ${l})
      endforeach()
    endif()
  endforeach()
endmacro()

# What the symbols an object of `layer` refers to reach that they may not.
# With only_program, just what program code may not call.
function(symbol_problems undefined layer only_program out)
  set(found "")
  is_program("${layer}" program)
  foreach(name ${undefined})
    if(name STREQUAL "" OR name MATCHES ":$")
      continue()
    endif()
    if(program)
      foreach(pattern ${forbidden_symbols})
        if(name MATCHES "${pattern}")
          list(APPEND found "${name} (not in program code)")
          break()
        endif()
      endforeach()
    endif()
    if(only_program)
      continue()
    endif()
    foreign_library("${layer}" "${name}" symbols lib)
    if(lib)
      list(APPEND found "${name} (${lib}'s)")
    endif()
    if(name MATCHES "^[A-Za-z0-9_.]+$" AND DEFINED "definer_${name}")
      set(allowed FALSE)
      foreach(target ${definer_${name}})
        may_reach("${layer}" "${target}" ok)
        if(ok OR (program AND target STREQUAL "platform"))
          set(allowed TRUE)
        endif()
      endforeach()
      if(NOT allowed)
        set(where ${definer_${name}})
        list(REMOVE_DUPLICATES where)
        list(JOIN where "/, " where)
        list(APPEND found "${name} (defined in ${where}/)")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# ---- the tree and the build ---------------------------------------------------

if(NOT DEFINED FIXTURES)
  set(bad "")
  set(only_program FALSE)
  if(MODE STREQUAL "program")
    set(only_program TRUE)
  endif()
  if(MODE STREQUAL "program" OR MODE STREQUAL "layers")
    tree_files(files placeless)
    if(NOT only_program)
      list(APPEND bad ${placeless})
    endif()
    foreach(f ${files})
      get_filename_component(d "${f}" DIRECTORY)
      layer_of_folder("${d}" layer)
      is_program("${layer}" program)
      if(only_program AND NOT program)
        continue()
      endif()
      include_problems(${ROOT}/${f} "${layer}" ${only_program} p)
      foreach(l ${p})
        list(APPEND bad "${f}: ${l}")
      endforeach()
    endforeach()
  elseif(NOT MODE STREQUAL "objects")
    message(FATAL_ERROR "MODE is program, layers or objects")
  endif()
  read_definitions(${OBJECTS})
  if(NOT objects)
    list(APPEND bad "no objects listed in ${OBJECTS}")
  endif()
  foreach(o ${objects})
    layer_of_object("${o}" layer)
    if(layer STREQUAL "")
      list(APPEND bad "${o}: its source has no layer in tools/layers.cmake")
      continue()
    endif()
    is_program("${layer}" program)
    if(only_program AND NOT program)
      continue()
    endif()
    symbol_problems("${undefined_${o}}" "${layer}" ${only_program} s)
    foreach(name ${s})
      list(APPEND bad "${o} (${layer}/) refers to ${name}")
    endforeach()
  endforeach()
  if(bad)
    string(REPLACE ";" "\n" bad "${bad}")
    message(FATAL_ERROR "the layers are crossed:\n${bad}")
  endif()
  return()
endif()

# ---- the checker's own fixtures ---------------------------------------------------

read_definitions(${OBJECTS})
file(GLOB_RECURSE fixtures RELATIVE ${FIXTURES} ${FIXTURES}/*.cpp)
file(MAKE_DIRECTORY ${WORK})
set(wrong "")
foreach(rel ${fixtures})
  set(f ${FIXTURES}/${rel})
  get_filename_component(name ${f} NAME_WE)
  get_filename_component(folder "${rel}" DIRECTORY)
  if(folder STREQUAL "")
    set(layer app)
  else()
    layer_of_folder("${folder}" layer)
  endif()
  is_program("${layer}" program)
  set(guard "")
  if(program)
    set(guard -include ${ROOT}/platform/program_guard.h)
  endif()
  file(STRINGS ${f} cases REGEX "^// case: ")
  list(TRANSFORM cases REPLACE "^// case: " "")
  if(NOT cases)
    set(cases "-")
  endif()
  string(MAKE_C_IDENTIFIER "${rel}" stem)
  set(n 0)
  foreach(c ${cases})
    math(EXPR n "${n} + 1")
    set(what "${rel}")
    set(define "")
    if(NOT c STREQUAL "-")
      set(what "${rel} (case ${c})")
      set(define "-DCASE=${c}")
    endif()
    set(caught "")
    include_problems(${f} "${layer}" FALSE p)
    if(p)
      list(APPEND caught include)
    endif()
    execute_process(COMMAND ${CXX} -std=c++17 -I${ROOT} ${guard} ${define} -c ${f} -o ${WORK}/${stem}_${n}.o
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(NOT rc EQUAL 0)
      list(APPEND caught compile)
    else()
      read_symbols(${WORK}/${stem}_${n}.o fixture)
      symbol_problems("${fixture_undefined}" "${layer}" FALSE s)
      if(s)
        list(APPEND caught symbol)
      endif()
    endif()
    if(name MATCHES "^good_")
      if(caught)
        list(APPEND wrong "${what}: caught by ${caught}, but it keeps to its layer")
      endif()
    elseif(name MATCHES "^bad_([a-z]+)_")
      set(check ${CMAKE_MATCH_1})
      list(FIND caught ${check} at)
      if(at EQUAL -1)
        list(APPEND wrong "${what}: not caught by the ${check} check (caught by: ${caught})")
      endif()
    endif()
  endforeach()
endforeach()
if(NOT fixtures)
  list(APPEND wrong "no fixtures in ${FIXTURES}")
endif()
if(wrong)
  string(REPLACE ";" "\n" wrong "${wrong}")
  message(FATAL_ERROR "the boundary check misjudges:\n${wrong}")
endif()
