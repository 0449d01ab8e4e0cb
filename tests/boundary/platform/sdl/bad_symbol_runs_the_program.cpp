// SPDX-License-Identifier: MIT
// A backend running the program itself instead of its main.
void lapozo_main();

void fixture_run() { lapozo_main(); }
