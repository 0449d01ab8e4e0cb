// SPDX-License-Identifier: MIT
// The picture decoder blacking the picture's colours through the screen's
// routine, declared by hand.
void black_picture_palette();

void fixture_hide() { black_picture_palette(); }
