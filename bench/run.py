#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Runs every measurement of bench/ and prints the table; bench/run builds
what this needs and starts it under Xvfb.

    run.py BUILD_DIR [--json OUT.json]

Each figure is measured beside a reference in the same run, so that the
ratio holds on a noisy machine even where the absolute times drift.
"""
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

import pillow_compare

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-bench"))
bench = os.path.join(build, "bench")
content = os.path.join(build, "book", "lumen#3.exe")
TICKS = os.sysconf("SC_CLK_TCK")
UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def gbench(exe, reps=9, pin=False):
    """{name: median ms} and {name: counters} of a Google Benchmark program."""
    # Repetitions of all benchmarks interleaved: a figure and its reference
    # meet the same bursts of load on a shared machine. With pin, the
    # program stays on one CPU: a move to another core starts it on cold
    # caches, a cost that lands on whichever call of a few dozen
    # microseconds it interrupts.
    cpu = max(os.sched_getaffinity(0))
    out = subprocess.run([exe, "--benchmark_repetitions=%d" % reps, "--benchmark_report_aggregates_only=true",
                          "--benchmark_enable_random_interleaving=true", "--benchmark_format=json"], check=True,
                         capture_output=True, text=True,
                         preexec_fn=(lambda: os.sched_setaffinity(0, {cpu})) if pin else None).stdout
    data = json.loads(out)
    med, counters = {}, {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median":
            name = b["run_name"]
            med[name] = b["real_time"] * UNIT[b["time_unit"]]
            counters[name] = b
    return data, med, counters


def folder():
    d = tempfile.mkdtemp(prefix="lapozo-bench-")
    shutil.copy(content, os.path.join(d, "lumen#3.exe"))
    return d


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def median_run(n, run):
    return statistics.median(run() for _ in range(n))


SPAWN = os.path.join(bench, "lapozo_bench_spawn")


class spawned:
    """A program started through lapozo_bench_spawn, which reports its pid,
    exec time, exit status, peak resident memory and wall time."""

    def __init__(self, argv, cwd, stdin_text=None):
        self.p = subprocess.Popen([SPAWN, *argv], cwd=cwd, stdin=subprocess.PIPE if stdin_text is not None
                                  else subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  text=True)
        if stdin_text is not None:
            self.p.stdin.write(stdin_text)
            self.p.stdin.close()
        self.err = ""
        while True:
            line = self.p.stderr.readline()
            if not line:
                raise RuntimeError("%s did not start" % argv[0])
            m = re.match(r"spawn: pid (\d+) exec (\S+)", line)
            if m:
                self.pid, self.exec_time = int(m.group(1)), float(m.group(2))
                break
            self.err += line

    def finish(self, timeout=60):
        end = time.monotonic() + timeout
        while self.p.poll() is None and time.monotonic() < end:
            time.sleep(0.01)
        if self.p.poll() is None:
            self.p.kill()
        # Through the same buffered stream the first line came from.
        self.err += self.p.stderr.read()
        self.p.wait()
        m = re.search(r"spawn: exit (\d+) maxrss (\d+) wall (\S+)", self.err)
        self.status, self.maxrss_kb, self.wall_ms = int(m.group(1)), int(m.group(2)), float(m.group(3))
        return self

    def printed(self, word):
        m = re.search(r"^%s (\S+)" % word, self.err, re.M)
        return float(m.group(1)) if m else None


def run_once(argv, cwd, stdin_text=None):
    return spawned(argv, cwd, stdin_text).finish()


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def wakeups(pid):
    """Context switches of all the process's threads so far: each is a wake-up."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        for line in open("/proc/%d/task/%s/status" % (pid, task)):
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


def window_session(argv, cwd, name, idle_seconds=20.0):
    """Starts the window reader, opens an article, measures the CPU it uses
    and how often it wakes at rest, then pages and ends it; returns (idle
    share of a core, wake-ups a second, run)."""
    s = spawned(argv, cwd)
    wid = ""
    for _ in range(100):
        wid = xdotool("search", "--onlyvisible", "--name", name).split("\n")[0]
        if wid:
            break
        time.sleep(0.1)
    if not wid:
        os.kill(s.pid, signal.SIGKILL)
        raise RuntimeError("no window for " + argv[0])
    xdotool("windowfocus", "--sync", wid)
    # The two credits pages, then the menu's first line: an article.
    xdotool("key", "--delay", "150", "space", "space", "Return")
    time.sleep(2.0)
    c0, w0, t0 = cpu_seconds(s.pid), wakeups(s.pid), time.monotonic()
    time.sleep(idle_seconds)
    c1, w1, t1 = cpu_seconds(s.pid), wakeups(s.pid), time.monotonic()
    # Through the book a little before leaving, so the peak is a session's.
    for keys in (["Down", "Down", "End", "Escape"], ["Home", "End", "Return"], ["Escape", "i", "End", "Escape"],
                 ["F10"]):
        xdotool("key", "--delay", "120", *keys)
        time.sleep(0.5)
    return (c1 - c0) / (t1 - t0), (w1 - w0) / (t1 - t0), s.finish(timeout=10)


# Past the credits, four menu pages on and 22 lines down: the small lexicon,
# a text of 21 pages.
TO_LEXICON = ["space", "space", "Next", "Next", "Next", "Next"] + ["Down"] * 22 + ["Return"]
# Seven menu pages on and ten lines down: the largest illustration's line.
TO_ILLUSTRATION_LINE = ["space", "space"] + ["Next"] * 7 + ["Down"] * 10


def key_to_page(presses=15, key="Down", prep=TO_LEXICON):
    """A key in the window, end to end: XTest key press to the window's last
    change as the X server shows it; (median to the first change, median to
    the complete view), in ms. Down in the lexicon unless told otherwise."""
    work = folder()
    p = subprocess.Popen([os.path.join(build, "lapozo")], cwd=work, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        out = subprocess.run([os.path.join(bench, "lapozo_xtest_probe"), "keys", "Hajnalcsillag", str(presses),
                              key] + prep, check=True, capture_output=True, text=True, timeout=120).stdout
    finally:
        p.terminate()
        p.wait(10)
        shutil.rmtree(work)
    times = [tuple(map(float, line.split()[1:])) for line in out.splitlines() if line.startswith("key ")]
    return statistics.median(t[0] for t in times), statistics.median(t[1] for t in times)


def exec_to_credits(runs=9):
    """Exec of the window reader to the credits complete in the X server's
    picture of the window, ms (the book's pause included)."""
    work = folder()
    starts = []
    for _ in range(runs):
        out = subprocess.run([os.path.join(bench, "lapozo_xtest_probe"), "start", "Hajnalcsillag",
                              os.path.join(build, "lapozo")], cwd=work, check=True, capture_output=True, text=True,
                             timeout=60).stdout
        starts.append(float(re.search(r"^start (\S+)", out, re.M).group(1)))
    shutil.rmtree(work)
    return statistics.median(starts)


def busy_share(seconds=5.0):
    p = subprocess.Popen([os.path.join(bench, "lapozo_bench_reference"), "busy"], stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    c0, t0 = cpu_seconds(p.pid), time.monotonic()
    time.sleep(seconds)
    c1, t1 = cpu_seconds(p.pid), time.monotonic()
    p.send_signal(signal.SIGTERM)
    try:
        p.wait(5)
    except subprocess.TimeoutExpired:
        p.kill()
    return (c1 - c0) / (t1 - t0)


SESSION = "\n".join(["key space", "key space", "key enter"] + ["key down"] * 5 +
                    ["key esc", "key home", "key end", "key enter", "key esc", "key i", "key end", "key esc",
                     "key f10"]) + "\n"


def main():
    rows = []

    def row(figure, value, unit, reference, ref_value, target, met, note=""):
        rows.append({"figure": figure, "value": value, "unit": unit, "reference": reference,
                     "reference_value": ref_value, "ratio": value / ref_value if ref_value else None,
                     "target": target, "met": met, "note": note})

    data, med, counters = gbench(os.path.join(bench, "lapozo_bench"), pin=True)
    page, direct = med["BM_article_page"], med["BM_article_page_direct"]
    row("article page: 24x76 glyphs through draw_glyph and put_bits", page, "ms",
        "the same glyph pixels written straight into a buffer, 8 at a time", direct, "within 2x, under 1 ms",
        page <= 2 * direct and page < 1.0)

    bench_json = os.path.join(build, "bench", "bench.json")
    json.dump(data, open(bench_json, "w"))
    for which, arg in (("portrait", 0), ("illustration", 1)):
        # Both from the benchmark that times one of each in turn.
        pair = counters["BM_show_picture_beside_limits/illustration:%d" % arg]
        shown, tight, label = pair["show_ms"], pair["tight_ms"], pair.get("label", "")
        # Judged on the ratio of the calls of one iteration, which meet the
        # same speed of the host's clock; the ratio of the medians beside it.
        row("%s (%s): show_picture from the content file, threshold 6 and neighbour rule" % (which, label), shown,
            "ms", "a tight run-length decode of the same bytes, in memory, into memory", tight, "within 1.3x",
            pair["show_to_tight"] <= 1.3, "call by call, in the same iteration: %.3f" % pair["show_to_tight"])
        row("%s: the same show_picture" % which, shown, "ms",
            "the same work plainly: one pread, the tight decode by bands, rows copied to a frame", pair["plain_ms"],
            "(no target: the limit of the whole job)", True,
            "call by call, in the same iteration: %.3f" % pair["show_to_plain"])
    for entry, label, ms, pil in pillow_compare.compare(build, bench_json):
        row("%s: show_picture" % label, ms, "ms", "Pillow %s decoding the same PCX file from memory"
            % pillow_compare.PIL.__version__, pil, "at least 1.5x faster than Pillow", ms * 1.5 <= pil)

    key = counters["BM_key_to_page/iterations:400/manual_time"]["median_ms"]
    row("next-page key to the palette load that shows the page (in-memory reader)", key, "ms",
        "the same page's glyphs written straight into a buffer", direct, "(part of the sum below)", True)

    rest = counters["BM_key_to_rest/iterations:1/manual_time"]
    row("next-page key to the rest that shows the page, the page described as the web page takes it (JSON, "
        "text form, sentences)", rest["described_ms"], "ms", "the same page turn with no description taken",
        rest["plain_ms"], "the difference under 1% of a display refresh (0.17 ms)",
        rest["described_ms"] - rest["plain_ms"] < 0.17,
        "%+.4f ms; %s" % (rest["described_ms"] - rest["plain_ms"],
                          [b.get("label", "") for b in data["benchmarks"]
                           if b["run_name"].startswith("BM_key_to_rest")][0]))

    wdata, wmed, _ = gbench(os.path.join(bench, "lapozo_bench_window"), reps=5)
    frame = wmed["BM_window_frame/iterations:150/manual_time"]
    wlabel = [b.get("label", "") for b in wdata["benchmarks"] if b["run_name"].startswith("BM_window_frame/")][0]
    plain_frame = wmed["BM_window_frame_plain"]
    row("window: one frame shown (%s; palette conversion, scaled copy, update)" % wlabel, frame, "ms",
        "the same conversion and copy into memory", plain_frame, "(part of the sum below)", True)
    first, done = key_to_page()
    row("Down in the window to the complete page, end to end (XTest, X server's picture)", done, "ms",
        "one display refresh at 60 Hz", 1000 / 60, "17 ms or less", done <= 17,
        "to the window's first change: %.1f ms; the parts above together: %.2f ms" % (first, key + frame))

    first, done = key_to_page(key="Return,Escape", prep=TO_ILLUSTRATION_LINE)
    row("Return on the largest illustration's menu line to the complete picture, end to end (XTest)", done, "ms",
        "one display refresh at 60 Hz", 1000 / 60, "17 ms or less", done <= 17,
        "to the window's first change: %.1f ms; show_picture's own share above: %.3f ms"
        % (first, counters["BM_show_picture_beside_limits/illustration:1"]["show_ms"]))

    work = folder()
    idle, wakes, session = window_session([os.path.join(build, "lapozo")], work, "Hajnalcsillag")
    busy = busy_share()
    row("window reader at rest on an article page, 20 s: CPU", idle * 100, "% of a core",
        "a window polled in a busy loop", busy * 100, "0.3% or less", idle <= 0.003)
    row("window reader at rest on an article page, 20 s: wake-ups", wakes, "a second",
        "one a display refresh at 60 Hz", 60.0, "5 a second or less", wakes <= 5)

    starts = []
    for _ in range(9):
        r = run_once([os.path.join(bench, "lapozo_startup_probe")], work)
        starts.append(((r.printed("rest") - r.exec_time) * 1e3, r.printed("paused") * 1e3, r))
    start = statistics.median(s[0] for s in starts)
    pause = statistics.median(s[1] for s in starts)
    palettes = re.search(r"^palettes (\d+) (\S+)", starts[0][2].err, re.M)
    ref_start = statistics.median((r.printed("rest") - r.exec_time) * 1e3 for r in
                                  (run_once([os.path.join(bench, "lapozo_bench_reference"), "window"], work)
                                   for _ in range(9)))
    row("window reader: exec to rest on the credits page, less the book's 300 ms pause", start - pause, "ms",
        "a program that opens the same window and shows one frame", ref_start, "under 150 ms", start - pause < 150,
        "with the pause: %.1f ms; %s palette loads, which took %.3f ms together"
        % (start, palettes.group(1), float(palettes.group(2)) * 1e3))
    shown = exec_to_credits()
    row("window reader: exec to the credits complete on the X server, less the book's pause", shown - pause, "ms",
        "a program that opens the same window and shows one frame", ref_start, "60 ms or less",
        shown - pause <= 60, "with the pause: %.1f ms (the pause measured: %.1f ms)" % (shown, pause))
    empty = os.path.join(work, "empty.script")
    open(empty, "w").close()
    runner = [run_once([os.path.join(build, "lapozo-headless"), empty], work) for _ in range(9)]
    trivial = [run_once([SPAWN], work) for _ in range(9)]
    row("runner: exec to rest on the credits page (and exit)", statistics.median(r.wall_ms for r in runner), "ms",
        "a program that ends at once", statistics.median(r.wall_ms for r in trivial), "under 150 ms",
        statistics.median(r.wall_ms for r in runner) < 150)

    # Saving: on the file system of the temporary folder (a disk, where each
    # save is synced) and on a tmpfs where there is one (no sync costs).
    places = [(tempfile.gettempdir(), "the temporary folder's file system")]
    if any(m.split()[1:3] == ["/dev/shm", "tmpfs"] for m in open("/proc/mounts")):
        places.append(("/dev/shm", "tmpfs"))
    for where, label in places:
        out = subprocess.run([os.path.join(bench, "lapozo_bench_saves"), where], check=True, capture_output=True,
                             text=True).stdout
        f = {k: float(v) for k, v in (line.split() for line in out.splitlines())}
        row("4,000 saves of an article in one session (runner, start to F10), %s" % label, f["session_4000"], "ms",
            "4,000 exclusive creates of the same bytes, each synced as a save is", f["plain_4000_synced"],
            "within 3x", f["session_4000"] <= 3 * f["plain_4000_synced"],
            "unsynced, the loop takes %.1f ms; the session without its saves %.1f ms"
            % (f["plain_4000"], f["session_0"]))
        if where != places[0][0]:
            continue
        row("a session's one save among 2,000 exports numbered from 32767 on", f["one_save_past_top"], "ms",
            "the same session in an empty folder", f["one_save_empty"], "under 100 ms",
            f["one_save_past_top"] < 100)
        row("a session's one save past 4,000 dangling links at the next numbers", f["one_save_links"], "ms",
            "the same session in an empty folder", f["one_save_empty"], "under 100 ms", f["one_save_links"] < 100)

    ref_window = run_once([os.path.join(bench, "lapozo_bench_reference"), "window"], work)
    row("window reader: peak resident memory over a session", session.maxrss_kb / 1024, "MB",
        "a program that opens the same window", ref_window.maxrss_kb / 1024, "under 40 MB",
        session.maxrss_kb < 40 * 1024 and session.status == 0)
    runner_session = run_once([os.path.join(build, "lapozo-headless"), "-"], work, SESSION)
    row("runner: peak resident memory over a session", runner_session.maxrss_kb / 1024, "MB",
        "a program that ends at once", statistics.median(r.maxrss_kb for r in trivial) / 1024, "(no target)",
        runner_session.status == 0)
    shutil.rmtree(work)

    def build_book():
        out = tempfile.mkdtemp(prefix="lapozo-bench-book-")
        t = time.monotonic()
        subprocess.run([os.path.join(build, "lapozo-bookgen"), "build", os.path.join(ROOT, "book"), out,
                        os.path.join(out, "book_data.cpp"), "--strict"], check=True, capture_output=True)
        ms = (time.monotonic() - t) * 1e3
        shutil.rmtree(out)
        return ms

    book_ms = median_run(3, build_book)
    data_bytes = open(content, "rb").read()

    def deflate():
        t = time.monotonic()
        zlib.compress(data_bytes, 6)
        return (time.monotonic() - t) * 1e3

    row("builder: a complete book build (lapozo-bookgen build --strict)", book_ms / 1e3, "s",
        "zlib level 6 over the 8.8 MB content file", median_run(3, deflate) / 1e3, "under 3 s", book_ms < 3000)
    big_input_rows(row)
    search_rows(row)
    return rows


def big_input_rows(row):
    """Peak memory on inputs far larger than any real one, against the same on a real one: the
    builder's text and unpack read a piece or an item at a time, and the runner holds a script's
    events in 16 bytes each."""
    work = tempfile.mkdtemp(prefix="lapozo-bench-big-")
    tool, runner = os.path.join(build, "lapozo-book"), os.path.join(build, "lapozo-headless")
    book = open(content, "rb").read()
    sizes = [int.from_bytes(book[24 + 4 * i:28 + 4 * i], "little") for i in range(206)]
    start = 38929 + sum(sizes[:10])  # the text area's base, then entries 0..9
    article = book[start:start + sizes[10]]
    mb = 1024 * 1024

    def put(name, data):
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    small, big = put("LM#031.txt", article), put("big.txt", (article * (100 * mb // len(article) + 1))[:100 * mb])
    text_small, text_big = run_once([tool, "text", small], work), run_once([tool, "text", big], work)
    row("builder: lapozo-book text on a 100 MB file: peak resident memory", text_big.maxrss_kb / 1024, "MB",
        "the same on a saved article (%d bytes)" % len(article), text_small.maxrss_kb / 1024,
        "within 1 MB of the reference", text_big.maxrss_kb - text_small.maxrss_kb <= 1024 and text_big.status == 0)

    padded = put("padded.exe", book + b"\x55" * (100 * mb - len(book)))
    unpack_real = run_once([tool, "unpack", content, os.path.join(work, "items-real")], work)
    unpack_big = run_once([tool, "unpack", padded, os.path.join(work, "items-big")], work)
    row("builder: lapozo-book unpack of a 100 MB content file (the book, then 91 MB more)",
        unpack_big.maxrss_kb / 1024, "MB", "the same on the 8.8 MB content file", unpack_real.maxrss_kb / 1024,
        "within 1 MB of the reference", unpack_big.maxrss_kb - unpack_real.maxrss_kb <= 1024)

    lines = 10 * mb // 6
    # Read and parsed whole, then refused at its last line: nothing runs.
    script = put("big.script", b"key a\n" * lines + b"nonsense\n")
    one = put("one.script", b"nonsense\n")
    parsed, refused = run_once([runner, script], work), run_once([runner, one], work)
    per_line = (parsed.maxrss_kb - refused.maxrss_kb) * 1024 / lines
    row("runner: a 10 MB script of %.1f million key lines, read whole: peak resident memory" % (lines / 1e6),
        parsed.maxrss_kb / 1024, "MB", "the same refusing a one-line script", refused.maxrss_kb / 1024,
        "24 bytes a line or less over it", per_line <= 24 and parsed.status == 2,
        "%.1f bytes a line (an event is 16 bytes, its vector grows by doubling)" % per_line)


def search_rows(row):
    """Search: in memory over the compiled-in model, then the command end to
    end as a user runs it, on the content file (whose every byte is hashed
    to know the edition) and on book.json."""
    _, smed, _ = gbench(os.path.join(bench, "lapozo_bench_search"), pin=True)
    for q, words in enumerate(["neveles", "sarospatak", "comenius kollegium"]):
        found, plain = smed["BM_search_book/query:%d" % q], smed["BM_plain_scan/query:%d" % q]
        row("search '%s': every page of the book's words, folded (match_query)" % words, found, "ms",
            "memmem of the same words over the same bytes, no folding", plain, "under 5 ms", found < 5)
    model_json = os.path.join(build, "book", "book.json")
    work = folder()
    tool = os.path.join(build, "lapozo-book")
    on_content = statistics.median(run_once([tool, "search", content, "comenius"], work).wall_ms for _ in range(9))
    hashing = statistics.median(run_once([shutil.which("sha256sum"), content], work).wall_ms for _ in range(9))
    row("lapozo-book search FILE comenius, exec to exit, FILE the content file", on_content, "ms",
        "sha256sum of the content file (the edition is its hash)", hashing, "under 100 ms", on_content < 100)
    on_json = statistics.median(run_once([tool, "search", model_json, "comenius"], work).wall_ms for _ in range(9))
    grep = statistics.median(run_once([shutil.which("grep"), "-c", "-F", "comenius", model_json], work).wall_ms
                             for _ in range(9))
    row("lapozo-book search FILE comenius, exec to exit, FILE book.json", on_json, "ms",
        "grep -c -F comenius over the same book.json", grep, "under 100 ms", on_json < 100)
    shutil.rmtree(work)


def print_table(rows):
    print("%-78s %12s  %-58s %12s %7s  %-32s %s" % ("figure", "value", "reference", "value", "ratio", "target",
                                                   "met"))
    for r in rows:
        v = "%.3f %s" % (r["value"], r["unit"]) if r["unit"] != "% of a core" else "%.2f %%" % r["value"]
        rv = "%.3f %s" % (r["reference_value"], r["unit"]) if r["unit"] != "% of a core" else "%.1f %%" % r[
            "reference_value"]
        ratio = "%.2f" % r["ratio"] if r["ratio"] is not None else "-"
        print("%-78s %12s  %-58s %12s %7s  %-32s %s" % (r["figure"][:78], v, r["reference"][:58], rv, ratio,
                                                       r["target"], "yes" if r["met"] else "NO"))
        if r["note"]:
            print("%-78s %s" % ("", r["note"]))


if __name__ == "__main__":
    # The window remembers its size and place: not in the user's own file.
    os.environ["XDG_CONFIG_HOME"] = tempfile.mkdtemp(prefix="lapozo-bench-config-")
    result = main()
    print_table(result)
    if "--json" in sys.argv:
        json.dump(result, open(sys.argv[sys.argv.index("--json") + 1], "w"), indent=1)
