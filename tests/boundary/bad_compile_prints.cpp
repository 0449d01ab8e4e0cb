// SPDX-License-Identifier: MIT
// Console output past the platform's console.
void fixture_say() { std::printf("hello\n"); }
