// SPDX-License-Identifier: MIT
// The system's file calls declared by hand.
extern "C" int open(const char*, int, ...);
extern "C" long read(int, void*, unsigned long);

long fixture_peek(const char* name, char* out) { return read(open(name, 0), out, 1); }
