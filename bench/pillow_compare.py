#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""show_picture against Pillow's PCX decoder on the same pictures.

    pillow_compare.py BUILD_DIR [--ours BENCH_JSON]

Pillow (Debian's python3-pil) decodes each item from a PCX file held in
memory; its median over many runs is set beside the median of
lapozo_bench's BM_show_picture for the same item (read from BENCH_JSON when
given, else measured now). A ratio below 1 means show_picture is faster.
"""
import io
import json
import os
import struct
import subprocess
import sys
import time

import PIL
from PIL import Image

TEXT_BASE, PICTURE_BASE = 38929, 381474


def items(build):
    content = open(os.path.join(build, "book", "lumen#3.exe"), "rb").read()
    sizes = struct.unpack_from("<206I", content, 24)

    def item(k):
        off = PICTURE_BASE + sum(sizes[120:k])
        return content[off:off + sizes[k]]

    return item


def pillow_ms(pcx, runs=200):
    times = []
    for _ in range(runs + 10):
        t = time.perf_counter()
        im = Image.open(io.BytesIO(pcx))
        im.load()
        times.append(time.perf_counter() - t)
    times = sorted(times[10:])
    return times[len(times) // 2] * 1e3


def ours(build, bench_json=None):
    """{entry: (median ms, label)} for BM_show_picture."""
    if bench_json is None:
        out = subprocess.run([os.path.join(build, "bench", "lapozo_bench"), "--benchmark_filter=BM_show_picture/",
                              "--benchmark_repetitions=9", "--benchmark_report_aggregates_only=true",
                              "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
        data = json.loads(out)
    else:
        data = json.load(open(bench_json))
    found = {}
    for b in data["benchmarks"]:
        if b["name"].startswith("BM_show_picture/") and b.get("aggregate_name") == "median":
            label = b.get("label", "")
            entry = int(label.split(",")[0].split()[1])
            unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            found[entry] = (b["real_time"] * unit, label)
    return found


def compare(build, bench_json=None):
    item = items(build)
    rows = []
    for entry, (ms, label) in sorted(ours(build, bench_json).items()):
        rows.append((entry, label, ms, pillow_ms(item(entry))))
    return rows


if __name__ == "__main__":
    build = sys.argv[1] if len(sys.argv) > 1 else "build-bench"
    bench_json = sys.argv[sys.argv.index("--ours") + 1] if "--ours" in sys.argv else None
    for entry, label, ms, pil in compare(build, bench_json):
        print(f"{label}: show_picture {ms:.3f} ms, Pillow {pil:.3f} ms, ratio {ms / pil:.2f}")
