// SPDX-License-Identifier: MIT
// A backend reading the edition's model instead of platform/book.h.
#include "content/model.h"

const char* fixture_title() { return edition.title; }
