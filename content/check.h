// SPDX-License-Identifier: MIT
// Whether the content file is the book's, whole and unharmed. The book
// itself never asks, and goes on with whatever it finds; these checks only
// tell the person reading, through announce_file (platform/kit.h), so that
// blank pages and broken pictures come with a reason.
#ifndef LAPOZO_CONTENT_CHECK_H
#define LAPOZO_CONTENT_CHECK_H

// At start, cheaply: the file is there, has the book's length, and its
// header is whole and made for this reader's size table. The first fault
// found is told (news_book_missing, _short, _long, _foreign, _damaged with
// detail 0, _other); nothing when all is well. False when there is no such
// file at all.
bool check_content_file();

// The fuller look, a step at a time: the checksum of both item areas
// against the header's, about a megabyte a step. Only after a
// check_content_file() that found nothing wrong; true while steps remain.
// Items that fail it are told as news_book_damaged with detail 1.
bool check_content_items_step();

#endif
