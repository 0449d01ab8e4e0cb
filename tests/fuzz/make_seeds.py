#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes the fuzz targets' seed corpora from a built book.

    make_seeds.py CONTENT_FILE BOOK_DIR [CORPUS_DIR]

The seeds are checked in; rerun this when the input forms of the targets
change. Real items give the fuzzers the book's own shapes; the hand-made
ones start them next to the edges that matter (lying headers, runs past the
last row, texts without page breaks, inline pictures at the very end).
"""
import os
import struct
import sys

content_path, book_dir = sys.argv[1], sys.argv[2]
corpus = sys.argv[3] if len(sys.argv) > 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
content = open(content_path, "rb").read()
sizes = struct.unpack_from("<206I", content, 24)
TEXT_BASE, PICTURE_BASE = 38929, 381474


def item(e):
    off = TEXT_BASE if e < 120 else PICTURE_BASE
    for k in range(0 if e < 120 else 120, e):
        off += sizes[k]
    return content[off:off + sizes[e]]


def write(target, name, data):
    d = os.path.join(corpus, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def pcx(width, height, data, total, ymin=0, bpl=None):
    """A PCX item of exactly `total` bytes: header, `data`, filler, palette."""
    h = bytearray(128)
    h[0:4] = bytes([10, 5, 1, 8])
    struct.pack_into("<HHHH", h, 4, 0, ymin, max(width - 1, 0), height - 1 + ymin if height else 0)
    h[65] = 1
    struct.pack_into("<HH", h, 66, bpl if bpl is not None else (width + 1) & ~1, 1)
    pal = bytes([12]) + bytes((i * 7) & 0xFF for i in range(768))
    body = bytes(data)[: total - 128 - len(pal)]
    body += bytes(total - 128 - len(pal) - len(body))
    return bytes(h) + body + pal


def rle_rows(width, height, pattern):
    out = bytearray()
    for y in range(height):
        x = 0
        while x < width:
            v, n = pattern(x, y)
            n = min(n, width - x, 63)
            if n == 1 and v < 0xC0:
                out.append(v)
            else:
                out += bytes([0xC0 | n, v])
            x += n
    return out


# ---- picture: [entry][offset 3][x][y][flags] then the file -------------------
INFO_PHOTO = 83  # entry 203, 8351 bytes
n = sizes[120 + INFO_PHOTO]
bands = rle_rows(96, 60, lambda x, y: ((7 + (x // 16 + y // 8) % 40), 16))
lows = rle_rows(96, 60, lambda x, y: ((x + y) % 9, 3))  # values at and below the threshold
seeds = {
    "bands": (0x01, pcx(96, 60, bands, n)),
    "low-values-neighbour": (0x13, pcx(96, 60, lows, n)),
    "centred": (0x21, pcx(96, 60, bands, n)),
    "lying-height": (0x01, pcx(640, 65535 - 1, bands, n)),
    "ymin-above-ymax": (0x01, pcx(96, 1, bands, n, ymin=9)),
    "width-zero": (0x01, pcx(0, 4, bands, n, bpl=0)),
    "run-past-last-row": (0x13, pcx(10, 2, bytes([0xFF, 9]) * 40, n)),
    "run-zero-count": (0x01, pcx(8, 8, bytes([0xC0, 50]) * 100 + bands, n)),
}
for name, (flags, data) in seeds.items():
    write("picture", name, bytes([INFO_PHOTO, 0, 0, 0, 40, 30, flags]) + data)
# A real portrait at its own entry, and the screen frame at (0, 0).
write("picture", "portrait", bytes([7, 0, 0, 0, 34, 20, 0x13]) + item(127))
write("picture", "frame", bytes([79, 0, 0, 0, 33, 25, 0x01]) + item(199))
# The palette behind the end of the file.
write("picture", "palette-past-end", bytes([INFO_PHOTO, 0, 0, 0, 40, 30, 1]) + pcx(96, 60, bands, n)[:5000])

# ---- reader: [key choice] then the text --------------------------------------
for e in (8, 6, 1, 9, 117):
    write("reader", "item-%03d" % e, bytes([e % 12]) + item(e))
info_like = bytearray()
for p in range(6):
    info_like += b"\n" * 3 + b" " * 29 + bytes([0xDA]) + bytes([0xC4]) * 16 + bytes([0xBF]) + b"\n"
    info_like += b" " * 29 + bytes([0xB3]) + b" " + bytes([0xFA, 0x30 + p % 5]) + b" " * 15 + bytes([0xB3]) + b"\n"
    info_like += bytes([0xF4]) + b"HEADING" + bytes([0xF5]) + b"\n" + bytes([0xEF]) + b"\n"
write("reader", "inline-pictures", bytes([8]) + bytes(info_like) + bytes(133))
write("reader", "no-page-break", bytes([3]) + b"egy\r\nketto\r\n" * 30)
write("reader", "only-page-breaks", bytes([1]) + bytes([0xEF]) * 64)
write("reader", "picture-at-end", bytes([5]) + b"text" + bytes([0xFA]))
write("reader", "hostile-index-bytes", bytes([2]) + bytes([0xFA, 0x80, 0xFA, 0x7F, 0xFA, 0xDF, 0xFA, 0xE0]))
write("reader", "tabs-and-long-lines",
      bytes([4]) + (b"\t" * 40 + b"x" * 200 + b"\n") * 40 + bytes([0xEF]) + b"\n" * 300)
write("reader", "one-byte", bytes([0, 0x41]))

# ---- book_sources: [form][pick] then the source ------------------------------
def source(path):
    return open(os.path.join(book_dir, path), "rb").read()


texts = sorted(os.path.join(root, f) for root, _, files in os.walk(os.path.join(book_dir, "texts")) for f in files)
for i, path in enumerate(texts[:6]):
    write("book_sources", "text-%d" % i, bytes([0, 37 * i]) + open(path, "rb").read())
write("book_sources", "text-markup", bytes([1, 200]) + (
    "Cím *kiemelve*\n\nEgy *két\nhárom* {picture 0} \\* \\\\ vége.\n\n"
    "| megtartott   sor\n|\n@page\n# megjegyzés\n   Behúzott bekezdés.\n").encode())
write("book_sources", "contents", bytes([3, 0]) + source("contents.txt"))
write("book_sources", "extras", bytes([4, 0]) + source("extras.txt"))
write("book_sources", "help", bytes([5, 0]) + source("fixed/help.txt"))
write("book_sources", "info", bytes([6, 0]) + source("fixed/info.txt"))
write("book_sources", "exit", bytes([7, 0]) + source("fixed/exit.txt"))
write("book_sources", "credits", bytes([8, 1]) + source("fixed/credits.txt"))
write("book_sources", "title", bytes([8, 0]) + source("fixed/title.txt"))
write("book_sources", "portraits", bytes([8, 2]) + source("portraits.txt"))

# ---- book_files: raw items (odd first byte) and content-file recipes ---------
write("book_files", "raw-text", bytes([1]) + item(8))
write("book_files", "raw-picture", bytes([1]) + item(203))
write("book_files", "raw-saved-article",
      bytes([1]) + b"sor\r\n" * 5 + bytes([0xEF, 0xF4]) + b"x" + bytes([0xF5, 0xFA, 0x30]))


def recipe(flags, entries, data):
    r = bytearray([0, flags, len(entries)])
    for e, size in entries:
        r += bytes([e]) + struct.pack("<H", size)
    return bytes(r) + data


write("book_files", "two-items", recipe(1 | 32, [(8, sizes[8]), (203, sizes[203])], item(8) + item(203)))
write("book_files", "two-items-truncated",
      recipe(1 | 2 | 32, [(8, sizes[8]), (203, sizes[203])], item(8) + item(203)[:3000]))
write("book_files", "no-header", recipe(32, [(6, sizes[6]), (201, 18299 // 4)], item(6) + item(201)[:4000]))
write("book_files", "short-table", recipe(1 | 8, [(1, sizes[1])], bytes([150]) + item(1)))

# ---- book_model: a query line, then a book.json ---------------------------------
import json

model = json.load(open(os.path.join(os.path.dirname(os.path.abspath(content_path)), "book.json"), encoding="utf-8"))
for line in model["lines"]:
    if "pages" in line:  # short pages, few of them: the forms, not the bulk
        line["pages"] = [dict(p, text=p["text"][:80]) for p in line["pages"][:2]]
small = json.dumps(model, ensure_ascii=False)
write("book_model", "query", b"comenius sarospatak\n" + small.encode())
write("book_model", "address", b"kislexikon/2@" + model["edition"]["hash"].encode() + b"\n" + small.encode())
write("book_model", "escapes", "NEVELÉS \u0151\n".encode() + json.dumps(model, ensure_ascii=True).encode())
write("book_model", "cut", b"x\n" + small.encode()[:2000])
