# The boundary of program code (app, screen, views, content): it reaches the
# platform only through its program-facing headers (platform/kit.h and the
# leaf tables key_codes.h and encoding.h), and uses no file, console, SDL or
# emscripten call of its own. Three layers, each catching what the others
# cannot:
#   include  the #include lines: no other platform header, no backend's, no
#            header of the C library's or the system's files;
#   compile  platform/program_guard.h, force-included by the build, poisons the
#            C library's file names and the kit's storage;
#   symbol   the compiled objects refer to no file, directory or console call
#            of the C library or the system, nothing of SDL or emscripten and
#            nothing of namespace platform (the backends' side).
#
#   cmake -DROOT=src -DNM=nm -DLIB=liblapozo_core.a -P backend_free.cmake
#       checks the program's sources and its compiled library;
#   cmake -DROOT=src -DNM=nm -DCXX=c++ -DFIXTURES=dir -DWORK=dir -P backend_free.cmake
#       checks the checker: every fixture bad_LAYER_*.cpp must be caught by
#       that layer, and every good_*.cpp by none.

set(allowed_platform "platform/kit\\.h|platform/key_codes\\.h|platform/encoding\\.h")
set(forbidden_system "^(cstdio|stdio\\.h|fstream|iostream|istream|ostream|filesystem|dirent\\.h|fcntl\\.h|unistd\\.h|sys/.*|SDL.*|emscripten.*)$")

# Symbols of files, folders and the console, as compilers and C libraries
# name them (glibc's checked and 64-bit variants included).
set(forbidden_symbols
  "^_?_?(f|fd|fre)open(64)?$" "^fclose$" "^_?_?f(read|write)(_unlocked|_chk)?$" "^fseeko?(64)?$" "^ftello?(64)?$"
  "^rewind$" "^f(get|set)pos(64)?$" "^(_IO_)?(f?getc|f?putc|getc|putc)(_unlocked)?$" "^_?_?f(gets|puts)(_chk|_unlocked)?$"
  "^_?_?v?f?printf(_chk)?$" "^_?_?(isoc99_|isoc23_)?v?fscanf$" "^puts$" "^putchar$" "^perror$" "^fflush$" "^setv?buf$"
  "^tmpfile(64)?$" "^tmpnam$" "^remove$" "^rename(at2?)?$" "^unlink(at)?$" "^(sym)?link(at)?$" "^mkdir(at)?$" "^rmdir$"
  "^(fd)?opendir$" "^readdir(64)?(_r)?$" "^closedir$" "^scandir(64)?$" "^_?_?open(at)?(64)?(_2)?$" "^creat(64)?$"
  "^_?_?p?read(64)?(_chk)?$" "^p?write(64)?$" "^close$" "^lseek(64)?$" "^_?_?[fl]?x?stat(at)?(64)?$" "^statx$"
  "^access$" "^chdir$" "^getcwd$" "^dup2?$" "^syscall$" "^std(in|out|err)$" "^_IO_2_1_std"
  "^SDL_" "^_?emscripten_" "^_emval_" "8platform"
  "basic_(i|o)?fstream" "basic_filebuf" "St10filesystem")

function(include_problems file out)
  set(found "")
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(l ${lines})
    if(l MATCHES "[<\"]([^>\"]+)[>\"]")
      set(h ${CMAKE_MATCH_1})
      if(h MATCHES "(^|/)platform/" AND NOT h MATCHES "(^|/)(${allowed_platform})$")
        list(APPEND found "${l}")
      elseif(h MATCHES "SDL|emscripten" OR (l MATCHES "<" AND h MATCHES "${forbidden_system}"))
        list(APPEND found "${l}")
      endif()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(symbol_problems object out)
  execute_process(COMMAND ${NM} -u -P ${object} OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    set(${out} "nm failed on ${object}: ${err}" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "\n" ";" rows "${listing}")
  set(found "")
  foreach(row ${rows})
    string(REGEX REPLACE "^([^ ]+) .*" "\\1" name "${row}")
    string(REGEX REPLACE "@.*" "" name "${name}")
    if(name STREQUAL "" OR name MATCHES ":$")
      continue()
    endif()
    foreach(pattern ${forbidden_symbols})
      if(name MATCHES "${pattern}")
        list(APPEND found "${name}")
        break()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(NOT DEFINED FIXTURES)
  file(GLOB_RECURSE files ${ROOT}/app/* ${ROOT}/screen/* ${ROOT}/views/* ${ROOT}/content/*)
  set(bad "")
  foreach(f ${files})
    include_problems(${f} p)
    foreach(l ${p})
      list(APPEND bad "${f}: ${l}")
    endforeach()
  endforeach()
  symbol_problems(${LIB} s)
  foreach(name ${s})
    list(APPEND bad "${LIB} refers to ${name}")
  endforeach()
  if(bad)
    string(REPLACE ";" "\n" bad "${bad}")
    message(FATAL_ERROR "program code reaches past platform/kit.h:\n${bad}")
  endif()
  return()
endif()

# The checker's own fixtures.
file(GLOB fixtures ${FIXTURES}/*.cpp)
file(MAKE_DIRECTORY ${WORK})
set(wrong "")
foreach(f ${fixtures})
  get_filename_component(name ${f} NAME_WE)
  set(caught "")
  include_problems(${f} p)
  if(p)
    list(APPEND caught include)
  endif()
  execute_process(COMMAND ${CXX} -std=c++17 -I${ROOT} -include ${ROOT}/platform/program_guard.h
                          -c ${f} -o ${WORK}/${name}.o
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 0)
    list(APPEND caught compile)
  else()
    symbol_problems(${WORK}/${name}.o s)
    if(s)
      list(APPEND caught symbol)
    endif()
  endif()
  if(name MATCHES "^good_")
    if(caught)
      list(APPEND wrong "${name}: caught by ${caught}, but it keeps to the boundary")
    endif()
  elseif(name MATCHES "^bad_([a-z]+)_")
    set(layer ${CMAKE_MATCH_1})
    list(FIND caught ${layer} at)
    if(at EQUAL -1)
      list(APPEND wrong "${name}: not caught by the ${layer} check (caught by: ${caught})")
    endif()
  endif()
endforeach()
if(NOT fixtures)
  list(APPEND wrong "no fixtures in ${FIXTURES}")
endif()
if(wrong)
  string(REPLACE ";" "\n" wrong "${wrong}")
  message(FATAL_ERROR "the boundary check misjudges:\n${wrong}")
endif()
