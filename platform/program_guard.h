// SPDX-License-Identifier: MIT
// Force-included before every file of program code (app/, screen/, views/,
// content/) by the build. Program code reaches files only through the file
// services of platform/kit.h and the screen only through its pixel
// operations, and it ends only through exit_program, so the C library's
// file names, its calls that end the process or read its environment, and
// the kit's own storage are poisoned here: any later use of one is a
// compile error, whatever the file includes or declares by hand.
// (tests/backend_free.cmake checks the includes and the compiled objects as
// well.)
#ifndef LAPOZO_PLATFORM_PROGRAM_GUARD_H
#define LAPOZO_PLATFORM_PROGRAM_GUARD_H

// The standard headers program code may use, read before the names are
// poisoned: some of them mention those names themselves.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/kit.h"

// Some C libraries define these as macros; poisoning a macro only warns.
#undef stdin
#undef stdout
#undef stderr
#undef getc
#undef putc
#undef putchar
#pragma GCC poison FILE fopen freopen fdopen fclose fread fwrite fseek fseeko ftell ftello rewind fgetpos fsetpos
#pragma GCC poison fgetc fputc getc putc fgets fputs fprintf vfprintf fscanf vfscanf fflush setvbuf setbuf
#pragma GCC poison tmpfile tmpnam printf vprintf puts putchar perror stdin stdout stderr
#pragma GCC poison opendir readdir closedir fdopendir scandir ifstream ofstream fstream filebuf
#pragma GCC poison exit _Exit quick_exit at_quick_exit atexit abort system getenv secure_getenv setenv unsetenv
#pragma GCC poison putenv clearenv
#pragma GCC poison kit_detail

#endif
