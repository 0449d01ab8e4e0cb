// The page's side of the book, run inside the compiled module (it goes in
// before the module's own code): it fits the program's screen to the visible
// part of the window, hands pointer, touch and key events to the program,
// brings the content file's bytes as the program reads them (and the rest in
// the background), offers the export files as downloads and keeps the book
// for offline use. The program calls in through Web; index.html names this
// build's files in lapozo_site.

var Web = (function () {
  'use strict';

  var site = window.lapozo_site || {};
  var content_name = site.file;                    // the name the program opens
  var content_url = site.content || encodeURIComponent(content_name);  // '#' would start a fragment
  var content_size = site.size;
  var export_pattern = /^LM#03(\d+)\.(pcx|txt)$/i;
  var storage_key = 'lapozo.export-numbers';
  var book_title = document.title;

  var canvas = document.getElementById('screen');
  var view = canvas.getContext('2d', { alpha: false });
  var status_box = document.getElementById('status');
  var message = document.getElementById('message');
  var progress = document.getElementById('progress');
  var fullscreen_button = document.getElementById('fullscreen');

  // What tests and benchmarks look at; nothing here steers the book.
  var hooks = {
    state: 'loading',     // loading, running, ended, failed
    message: '',
    exitStatus: null,
    frames: 0,            // canvas updates
    lastInputAt: 0,       // performance.now() of the last input event
    lastFrameAt: 0,       // the animation frame that showed the last update
    downloads: [],        // {name, size} of each export offered
    presses: 0,           // button presses handed to the program
    fit: null,            // {whole, left, top, width, height, smooth} in device pixels of the space
    requests: [],         // {range: [first, last] or null, status} of each content request
    contentComplete: false,
    offlineReady: false,  // this build is kept for offline use
    whenIdle: function () { return new Promise(function (resolve) { idle_waiters.push(resolve); check_idle(); }); },
  };
  window.lapozo = hooks;

  function say(text, failed) {
    hooks.message = text;
    message.textContent = text;
    status_box.hidden = false;
    status_box.className = failed ? 'failed' : '';
    if (failed) progress.hidden = true;
    layout();
  }

  function set_title(state_words) {
    document.title = state_words ? state_words + ' \u2013 ' + book_title : book_title;
  }

  // ---- the screen ------------------------------------------------------------

  // The program's screen lands on `source` at its own size; the canvas shown
  // is fitted to the space by the platform's one rule (web_fit).
  var source_canvas = document.createElement('canvas');
  var source_context = source_canvas.getContext('2d', { alpha: false });
  var middle_canvas = document.createElement('canvas');  // the whole-factor enlargement of a fractional fit
  var middle_context = middle_canvas.getContext('2d', { alpha: false });
  hooks.source = source_canvas;

  var source = null;  // {pixels, width, height, dac, graphics}: addresses in the module's memory
  var image = null, image_words = null;
  var colours = new Uint32Array(256);
  var changed = false, frame_requested = false, shown_since_frame = false;
  var fit_out = 0;    // five ints in the module's memory for web_fit
  var space = { left: 0, top: 0, ratio: 1 };  // the space's corner in page pixels, device pixels per page pixel

  function visible_area() {
    var v = window.visualViewport;
    if (v) return { left: v.offsetLeft, top: v.offsetTop, width: v.width, height: v.height };
    return { left: 0, top: 0, width: window.innerWidth, height: window.innerHeight };
  }

  function layout() {
    if (!source || !fit_out) return;
    var ratio = window.devicePixelRatio || 1;
    var area = visible_area();
    // The status line, when it shows, keeps its own strip below the screen.
    var strip = status_box.hidden ? 0 : status_box.getBoundingClientRect().height;
    var w = Math.max(1, Math.floor(area.width * ratio));
    var h = Math.max(1, Math.floor(Math.max(0, area.height - strip) * ratio));
    var i = _web_fit(w, h) >> 2;
    var f = { whole: HEAP32[i], left: HEAP32[i + 1], top: HEAP32[i + 2], width: HEAP32[i + 3], height: HEAP32[i + 4] };
    f.smooth = f.width !== 640 * f.whole || f.height !== 480 * f.whole;
    hooks.fit = f;
    space = { left: area.left, top: area.top, ratio: ratio };
    hooks.space = space;
    // A text screen is 400 rows: it keeps the 4:3 box's width and centre.
    var rows = source.height, shown_h = Math.round(f.height * rows / 480);
    var top = f.top + Math.floor((f.height - shown_h) / 2);
    var backing_w = f.smooth ? f.width : source.width, backing_h = f.smooth ? shown_h : rows;
    if (canvas.width !== backing_w || canvas.height !== backing_h) {
      canvas.width = backing_w;
      canvas.height = backing_h;
    }
    canvas.style.width = (f.width / ratio) + 'px';
    canvas.style.height = (shown_h / ratio) + 'px';
    canvas.style.left = (area.left + f.left / ratio) + 'px';
    canvas.style.top = (area.top + top / ratio) + 'px';
    // Whole factors are plain square blocks; a fraction is drawn here already.
    canvas.className = f.smooth ? 'smooth' : '';
    if (f.smooth) {
      middle_canvas.width = source.width * f.whole;
      middle_canvas.height = rows * f.whole;
    }
    hooks.scale = f.smooth ? f.width / 640 : f.whole;
    blit();
  }

  function blit() {
    if (!source) return;
    var f = hooks.fit;
    if (!f || !f.smooth) {
      view.drawImage(source_canvas, 0, 0);
      return;
    }
    // Sharp first, each screen pixel a square of whole x whole, then a
    // smooth resize down to the space.
    middle_context.imageSmoothingEnabled = false;
    middle_context.drawImage(source_canvas, 0, 0, middle_canvas.width, middle_canvas.height);
    view.imageSmoothingEnabled = true;
    view.imageSmoothingQuality = 'high';
    view.drawImage(middle_canvas, 0, 0, canvas.width, canvas.height);
  }

  function present() {
    changed = false;
    if (!source) return;
    var heap = HEAPU8;
    var dac = source.dac;
    for (var i = 0; i < 256; i++) {
      // 6-bit DAC values as 8-bit components, rounded: v * 255 / 63.
      var r = (((heap[dac + 3 * i] & 63) * 255 + 31) / 63) | 0;
      var g = (((heap[dac + 3 * i + 1] & 63) * 255 + 31) / 63) | 0;
      var b = (((heap[dac + 3 * i + 2] & 63) * 255 + 31) / 63) | 0;
      colours[i] = (0xFF000000 | (b << 16) | (g << 8) | r) >>> 0;
    }
    var n = source.width * source.height;
    var pixels = heap.subarray(source.pixels, source.pixels + n);
    for (var p = 0; p < n; p++) image_words[p] = colours[pixels[p]];
    source_context.putImageData(image, 0, 0);
    blit();
    hooks.frames++;
    shown_since_frame = true;
  }

  function request_frame() {
    if (frame_requested) return;
    frame_requested = true;
    requestAnimationFrame(on_frame);
  }

  function on_frame() {
    frame_requested = false;
    if (changed) present();
    if (shown_since_frame) {
      // The browser paints what the canvas holds right after this callback.
      shown_since_frame = false;
      hooks.lastFrameAt = performance.now();
    }
    check_idle();
  }

  window.addEventListener('resize', layout);
  if (window.visualViewport) {
    // Rotation, the on-screen keyboard and pinching all change the visible part.
    window.visualViewport.addEventListener('resize', layout);
    window.visualViewport.addEventListener('scroll', layout);
  }

  // ---- waiting for input -----------------------------------------------------

  var wake = null;         // ends the current wait
  var input_count = 0;     // input events so far
  var wait_after = -1;     // input_count when the current wait began
  var idle_waiters = [];
  var first_rest = null;   // called once, when the program first waits for input

  function idle() {
    if (changed || frame_requested) return false;
    if (hooks.state === 'ended' || hooks.state === 'failed') return true;
    return wake !== null && wait_after === input_count;
  }

  function check_idle() {
    if (!idle_waiters.length || !idle()) return;
    var waiting = idle_waiters;
    idle_waiters = [];
    waiting.forEach(function (resolve) { resolve(); });
  }

  function input_came() {
    input_count++;
    hooks.lastInputAt = performance.now();
    if (wake) wake();
  }

  // ---- input events ----------------------------------------------------------

  // Keys reach the program through emscripten's html5 callbacks
  // (platform/web/web.cpp); pointers and touches through web_pointer,
  // web_tap and web_swipe, in device pixels of the space.
  function running() { return hooks.state === 'running'; }

  function space_point(e) {
    return [(e.clientX - space.left) * space.ratio, (e.clientY - space.top) * space.ratio];
  }

  var touch = null;  // the finger being followed: {id, x, y}
  function touch_on_button(e) {
    return e.pointerType === 'touch' && fullscreen_button && fullscreen_button.contains(e.target);
  }
  // A finger that moves less than this (page pixels) taps; a swipe goes
  // this far sideways, and more sideways than up or down.
  var tap_slop = 12, swipe_reach = 40;

  function on_pointer(e) {
    if (!running() || !fit_out) return;
    if (touch_on_button(e)) return;
    var p = space_point(e);
    if (e.pointerType === 'touch') {
      if (e.type === 'pointerdown' && e.isPrimary) touch = { id: e.pointerId, x: e.clientX, y: e.clientY };
      if (!touch || touch.id !== e.pointerId) return;
      if (e.type === 'pointercancel') { touch = null; return; }
      if (e.type !== 'pointerup') return;
      var dx = e.clientX - touch.x, dy = e.clientY - touch.y;
      touch = null;
      if (Math.abs(dx) <= tap_slop && Math.abs(dy) <= tap_slop) _web_tap(p[0], p[1]);
      else if (Math.abs(dx) >= swipe_reach && Math.abs(dx) > 2 * Math.abs(dy)) _web_swipe(dx < 0 ? 1 : 0);
      return;
    }
    var kind = e.type === 'pointerdown' ? 1 : e.type === 'pointerup' ? 2 : 0;
    // The page's own button is not the book's to click.
    if (kind !== 0 && fullscreen_button && fullscreen_button.contains(e.target)) return;
    // A pointer event stands for one button change; several held at once
    // arrive as moves with other buttons set, so those are told apart here.
    if (kind === 0 && e.button >= 0 && e.button < 3) kind = (e.buttons & [1, 4, 2][e.button]) ? 1 : 2;
    _web_pointer(kind, e.button, p[0], p[1]);
    if (kind === 1) hooks.presses++;
    if (kind === 1) e.preventDefault();  // a press selects no text and moves no focus
  }
  ['pointermove', 'pointerdown', 'pointerup', 'pointercancel'].forEach(function (type) {
    window.addEventListener(type, on_pointer, true);
  });
  // The page's scrolling and zooming would move the screen away under the finger.
  window.addEventListener('touchmove', function (e) { if (running()) e.preventDefault(); }, { passive: false });
  window.addEventListener('contextmenu', function (e) { if (running()) e.preventDefault(); });

  // ---- fullscreen -------------------------------------------------------------

  function toggle_fullscreen() {
    var d = document;
    try {
      if (d.fullscreenElement) d.exitFullscreen();
      else d.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(function () {});
    } catch (e) {
      // No fullscreen here: the page stays as it is.
    }
  }
  if (fullscreen_button) {
    if (!document.fullscreenEnabled) fullscreen_button.hidden = true;
    fullscreen_button.addEventListener('click', function (e) { toggle_fullscreen(); e.currentTarget.blur(); });
  }
  // Alt+Enter as in the window; before the program's own key handler.
  window.addEventListener('keydown', function (e) {
    if (e.key === 'Enter' && e.altKey && !e.ctrlKey && !e.metaKey) {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!e.repeat) toggle_fullscreen();
    }
  }, true);

  // ---- export files ----------------------------------------------------------

  function stored_numbers() {
    try {
      var v = JSON.parse(window.localStorage.getItem(storage_key) || '{}');
      var out = {};
      ['pcx', 'txt'].forEach(function (kind) {
        var n = v && v[kind];
        if (Number.isInteger(n) && n > 0 && n <= 32767) out[kind] = n;
      });
      return out;
    } catch (e) {
      return {};  // no storage here (or damaged): numbering starts afresh
    }
  }

  // The number an export is offered under: the program's own, or the next
  // after the highest this browser has given, in whichever tab. It is taken
  // in one database transaction, which the browser runs for one tab at a
  // time, so two tabs never give the same name. (The stored numbers are
  // also where the next start-up goes on from.)
  function take_number(kind, program_number) {
    function next(highest) {
      return Math.min(32767, Math.max(program_number, (highest || 0) + 1));  // the highest stays the highest
    }
    function remember(n) {
      try {
        var v = stored_numbers();
        if (!(v[kind] >= n)) {
          v[kind] = n;
          window.localStorage.setItem(storage_key, JSON.stringify(v));
        }
      } catch (e) {
        // Without storage the numbers still go on for this visit.
      }
      return n;
    }
    function without_database() { return remember(next(stored_numbers()[kind])); }
    return new Promise(function (resolve) {
      var open;
      try {
        open = indexedDB.open('lapozo', 1);
      } catch (e) {
        resolve(without_database());
        return;
      }
      open.onupgradeneeded = function () { open.result.createObjectStore('export-numbers'); };
      open.onerror = function () { resolve(without_database()); };
      open.onsuccess = function () {
        var db = open.result, n = 0;
        try {
          var t = db.transaction('export-numbers', 'readwrite'), store = t.objectStore('export-numbers');
          var got = store.get(kind);
          got.onsuccess = function () {
            var highest = Number.isInteger(got.result) ? got.result : 0;
            n = next(Math.max(highest, stored_numbers()[kind] || 0));
            store.put(n, kind);
          };
          t.oncomplete = function () { db.close(); resolve(remember(n)); };
          t.onerror = t.onabort = function () { db.close(); resolve(without_database()); };
        } catch (e) {
          db.close();
          resolve(without_database());
        }
      };
    });
  }

  function base_name(path) { return String(path).split('/').pop(); }

  var offers = Promise.resolve();  // in the order the program saved

  function offer(path) {
    var name = base_name(path);
    var m = export_pattern.exec(name);
    if (!m) return;
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      return;
    }
    var kind = m[2].toLowerCase();
    offers = offers.then(function () {
      return take_number(kind, Math.min(parseInt(m[1], 10), 32767));
    }).then(function (n) {
      var offered = 'LM#03' + n + '.' + kind;
      var url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      var a = document.createElement('a');
      a.href = url;
      a.download = offered;
      a.style.display = 'none';
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
      hooks.downloads.push({ name: offered, size: bytes.length });
    });
  }

  // An export is complete when it is renamed into place, or closed after
  // being written under its own name.
  function watch_exports() {
    var rename = FS.rename, close = FS.close;
    FS.rename = function (old_path, new_path) {
      var r = rename.apply(this, arguments);
      offer(new_path);
      return r;
    };
    FS.close = function (stream) {
      var written = stream && (stream.flags & 3) !== 0 && stream.path;
      var r = close.apply(this, arguments);
      if (written) offer(written);
      return r;
    };
  }

  // Numbers go on from what this browser was given before: the last ones
  // stand in the program's folder as empty files for its start-up scan. The
  // program never replaces a file, so the highest number's mark stands one
  // below it, leaving that name to the next save.
  function leave_number_marks() {
    var v = stored_numbers();
    var mark = function (n, ext) { FS.writeFile('LM#03' + Math.min(n, 32766) + '.' + ext, new Uint8Array(0)); };
    if (v.pcx) mark(v.pcx, 'PCX');
    if (v.txt) mark(v.txt, 'TXT');
  }

  // ---- failures ----------------------------------------------------------------

  function fail(text) {
    if (hooks.state === 'failed') return;
    var was_running = hooks.state === 'running';
    hooks.state = 'failed';
    set_title('Hiba');
    say(text, true);
    if (was_running) document.body.className = '';  // the pointer shows again over the message
    check_idle();
  }

  // A failure of the content file in both languages; `detail` is a pair.
  function content_failure(detail) {
    return 'The book cannot be opened: its content file ' + content_name + ' ' + detail[0] +
           ' / A könyv nem nyitható meg: a tartalomfájl (' + content_name + ') ' + detail[1];
  }

  var thousands = function (n) { return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ','); };

  var failures = {
    offline_file: ['cannot be read from a file: open the page through a web server.',
                   'nem olvasható fájlból; nyissa meg az oldalt webszerveren át.'],
    http: function (r) {
      return ['could not be loaded (HTTP ' + r.status + (r.statusText ? ' ' + r.statusText : '') + ').',
              'nem tölthető le (HTTP ' + r.status + ').'];
    },
    web_page: ['could not be loaded: the server sent a web page instead.',
               'nem tölthető le: a szerver egy weboldalt küldött helyette.'],
    length: function (n) {
      return ['is ' + thousands(n) + ' bytes long instead of ' + thousands(content_size) + ': it is damaged or belongs to another book.',
              thousands(n).replace(/,/g, ' ') + ' bájt hosszú ' + thousands(content_size).replace(/,/g, ' ') +
              ' helyett: sérült, vagy nem ehhez a könyvhöz tartozik.'];
    },
    range: function (asked, got) {
      return ['came in a part other than the one asked for (bytes ' + asked + ', the server sent ' + (got || 'no range') + ').',
              'nem a kért része érkezett meg (' + asked + ' helyett ' + (got || 'más') + ').'];
    },
    differs: ['came with different bytes in two answers: the server changed it while it was being read. Reload the page.',
              'két válaszban eltérő bájtokkal érkezett: a szerveren menet közben megváltozott. Töltse be újra az oldalt.'],
    short: function (got, want) {
      return ['arrived incomplete (' + thousands(got) + ' of ' + thousands(want) + ' bytes).',
              'hiányosan érkezett meg (' + thousands(got) + ' bájt a ' + thousands(want) + '-ből).'];
    },
    cut: ['could not be loaded: the connection broke off. Check the network and reload the page.',
          'nem tölthető le: megszakadt a kapcsolat. Ellenőrizze a hálózatot, és töltse be újra az oldalt.'],
  };

  function failure(detail) {
    var e = new Error(content_failure(detail));
    e.lapozo = true;
    return e;
  }

  // ---- the content file ------------------------------------------------------

  // The bytes arrive in blocks: what the program reads, at once and by range
  // requests with some bytes beyond, and the whole file in the background
  // (compressed where the host offers it). Nothing reaches the program
  // before the file's length is known to be right; a later answer that
  // does not fit stops the book with a message.
  var block = 4096;
  var blocks = Math.ceil(content_size / block);
  var read_ahead = 192 * 1024;  // enough for the largest picture in one answer
  var content = null;           // Uint8Array(content_size), made on the first answer
  var have = new Uint8Array(blocks);
  var have_count = 0;
  var waiting_reads = [];       // {first, last (blocks), resolve}
  var in_flight = [];           // [first, last] block spans asked for
  var whole = null;             // the promise of the whole file's download
  var ranges = true;            // the host answers range requests
  var content_error = null;

  function covered(first, last) {
    for (var b = first; b <= last; b++) if (!have[b]) return false;
    return true;
  }

  function mark(b) {
    if (have[b]) return;
    have[b] = 1;
    have_count++;
  }

  function settle_reads() {
    waiting_reads = waiting_reads.filter(function (w) {
      if (!covered(w.first, w.last)) return true;
      w.resolve();
      return false;
    });
    if (have_count === blocks && !hooks.contentComplete) {
      hooks.contentComplete = true;
      progress.value = progress.max;
      keep_offline();
    }
  }

  function stop_content(e) {
    if (content_error) return;
    content_error = e;
    fail(e && e.message ? e.message : String(e));
  }

  function ensure_buffer() { if (!content) content = new Uint8Array(content_size); }

  // Bytes of the file from `at`: copied where new, compared where known.
  function put(at, chunk) {
    ensure_buffer();
    var end = at + chunk.length;
    for (var b = Math.floor(at / block); b * block < end; b++) {
      var s = Math.max(at, b * block), e = Math.min(end, (b + 1) * block, content_size);
      if (have[b]) {
        for (var i = s; i < e; i++)
          if (content[i] !== chunk[i - at]) throw failure(failures.differs);
      } else {
        content.set(chunk.subarray(s - at, e - at), s);
      }
    }
  }

  function check_type(response) {
    // Some servers answer a missing file with a page of their own.
    if (/^text\/html/i.test(response.headers.get('Content-Type') || '')) throw failure(failures.web_page);
  }

  function network_failure(e) {
    if (e && e.lapozo) return e;
    return failure(failures.cut);
  }

  // Reads a response body to its end, handing each piece to `piece(at, bytes)`.
  function stream(response, piece) {
    if (!response.body) return response.arrayBuffer().then(function (b) { piece(0, new Uint8Array(b)); return b.byteLength; });
    var reader = response.body.getReader(), got = 0;
    function next() {
      return reader.read().then(function (r) {
        if (r.done) return got;
        piece(got, r.value);
        got += r.value.length;
        return next();
      });
    }
    return next();
  }

  // The whole file from a plain GET's answer (compressed where the host
  // offers it), piece by piece as it streams in.
  function take_whole(response, counted) {
    if (counted) hooks.requests.push({ range: null, status: response.status });
    if (!response.ok) throw failure(failures.http(response));
    check_type(response);
    // A compressed answer's length says nothing about the file's.
    var encoded = !/^(identity)?$/i.test(response.headers.get('Content-Encoding') || '');
    var length = encoded ? 0 : Number(response.headers.get('Content-Length')) || 0;
    if (length && length !== content_size) throw failure(failures.length(length));
    return stream(response, function (at, chunk) {
      if (at + chunk.length > content_size) throw failure(failures.length(at + chunk.length));
      put(at, chunk);
      var done = Math.floor((at + chunk.length) / block);
      for (var b = Math.floor(at / block); b < done; b++) mark(b);
      if (at + chunk.length === content_size) mark(blocks - 1);
      if (hooks.state === 'loading') progress.value = at + chunk.length;
      settle_reads();
    }).then(function (got) {
      if (got !== content_size) throw got < content_size && length ? failure(failures.short(got, content_size))
                                                                   : failure(failures.length(got));
    });
  }

  // A host without ranges: its answer to the first range request is the
  // whole file, and every read waits for it.
  function fetch_whole(answer) {
    if (whole) return whole;
    whole = take_whole(answer, false).catch(function (e) {
      e = network_failure(e);
      stop_content(e);
      throw e;
    });
    return whole;
  }

  // The rest of the file in the background, under a name of its own (the
  // browser's cache would otherwise try to piece it together with the
  // ranges it holds, and fetch it twice). It gives way to what the program
  // reads: a range request stops it, and it starts again once no range is
  // on its way. A compressed file has no ranges to go on from, but it is
  // small.
  var background = null;      // the AbortController of the running download
  var background_wanted = false;

  function start_background() {
    background_wanted = true;
    if (!ranges || background || in_flight.length || hooks.contentComplete || content_error) return;
    var controller = new AbortController();
    background = controller;
    fetch(content_url + '?whole', { signal: controller.signal }).then(function (response) {
      return take_whole(response, true);
    }).then(function () {
      if (background === controller) background = null;
    }, function (e) {
      if (background === controller) background = null;
      if (controller.signal.aborted) return;  // it gave way; it starts again later
      stop_content(network_failure(e));
    });
  }

  function pause_background() {
    if (!background) return;
    var controller = background;
    background = null;
    controller.abort();
  }

  // Blocks first..last by one range request; resolves once they are had.
  function fetch_range(first, last) {
    var start = first * block, end = Math.min(content_size, (last + 1) * block) - 1;
    var asked = start + '-' + end;
    var span = [first, last];
    in_flight.push(span);
    var request = site.probe && site.first && first === site.first[0] && last === site.first[1] ? site.probe : null;
    site.probe = null;
    if (!request) request = fetch(content_url, { headers: { Range: 'bytes=' + asked } });
    return request.then(function (response) {
      hooks.requests.push({ range: [start, end], status: response.status });
      if (response.status === 416) {
        // Asked beyond the end: the file is shorter than it must be.
        var m416 = /^bytes \*\/(\d+)$/.exec(response.headers.get('Content-Range') || '');
        throw failure(m416 ? failures.length(Number(m416[1])) : failures.http(response));
      }
      if (!response.ok) throw failure(failures.http(response));
      check_type(response);
      if (response.status === 200) {
        // The host knows no ranges: this is the whole file, and all later
        // reads wait for it.
        ranges = false;
        return fetch_whole(response);
      }
      if (response.status !== 206) throw failure(failures.http(response));
      var got = response.headers.get('Content-Range') || '';
      var m = /^bytes (\d+)-(\d+)\/(\d+|\*)$/.exec(got);
      if (m && m[3] !== '*' && Number(m[3]) !== content_size) throw failure(failures.length(Number(m[3])));
      if (!m || Number(m[1]) !== start || Number(m[2]) !== end) throw failure(failures.range(asked, got));
      var parts = [], count = 0;
      return stream(response, function (at, chunk) {
        count += chunk.length;
        if (count > end - start + 1) throw failure(failures.range(asked, got));
        parts.push(chunk);
      }).then(function () {
        if (count !== end - start + 1) throw failure(failures.short(count, end - start + 1));
        var all = new Uint8Array(count), at = 0;
        parts.forEach(function (p) { all.set(p, at); at += p.length; });
        put(start, all);
        for (var b = first; b <= last; b++) mark(b);
        settle_reads();
      });
    }).catch(function (e) {
      e = network_failure(e);
      stop_content(e);
      throw e;
    }).finally(function () {
      in_flight.splice(in_flight.indexOf(span), 1);
      if (background_wanted && !in_flight.length) setTimeout(start_background, 0);
    });
  }

  function asked_already(first, last) {
    for (var b = first; b <= last; b++) {
      if (have[b]) continue;
      if (!in_flight.some(function (s) { return s[0] <= b && b <= s[1]; })) return false;
    }
    return true;
  }

  // Resolves once bytes offset .. offset + length - 1 are had.
  function bytes_ready(offset, length) {
    if (content_error) return new Promise(function () {});  // the book has stopped
    var first = Math.floor(offset / block), last = Math.floor((offset + Math.max(length, 1) - 1) / block);
    if (covered(first, last)) return Promise.resolve();
    var done = new Promise(function (resolve) { waiting_reads.push({ first: first, last: last, resolve: resolve }); });
    if (ranges && !asked_already(first, last)) {
      // From the first block not yet had, with some bytes beyond: the rest
      // of a picture usually follows at once.
      while (have[first]) first++;
      var until = Math.min(blocks - 1, Math.max(last, Math.floor((offset + read_ahead - 1) / block)));
      while (until > last && have[until]) until--;
      pause_background();
      fetch_range(first, until).catch(function () {});
    }
    // Without ranges the whole file's answer brings it.
    return done;
  }

  // The first answer, asked for with the page: the host's range support,
  // the file's length and type are known before the program starts.
  function probe() {
    if (location.protocol === 'file:') return Promise.reject(failure(failures.offline_file));
    progress.max = content_size;
    var f = site.first || [0, 0];
    if (!(f[0] >= 0 && f[0] <= f[1] && f[1] < blocks)) f = [0, 0];
    return fetch_range(f[0], f[1]);
  }

  // The program's reads (through the platform's file services): at once
  // when the bytes are here (-1 when not), or once they have come.
  function content_here(offset, length, into) {
    if (offset < 0 || length <= 0 || offset >= content_size) return 0;
    length = Math.min(length, content_size - offset);
    if (!covered(Math.floor(offset / block), Math.floor((offset + length - 1) / block))) return -1;
    HEAPU8.set(content.subarray(offset, offset + length), into);
    return length;
  }

  function read_content(offset, length, into) {
    if (offset < 0 || length <= 0 || offset >= content_size) return Promise.resolve(0);
    length = Math.min(length, content_size - offset);
    return bytes_ready(offset, length).then(function () {
      HEAPU8.set(content.subarray(offset, offset + length), into);
      return length;
    });
  }

  // ---- offline ---------------------------------------------------------------

  // Once all of this build has been here, a service worker keeps it: the
  // next visit opens without the network. Its cache is named by the build,
  // so a new build replaces an old one whole.
  function keep_offline() {
    if (!('serviceWorker' in navigator) || !window.caches || !site.version || location.protocol === 'file:') return;
    // The content file goes into the build's cache from here: it is all in
    // memory already and need not come over the network a second time.
    caches.open('lapozo-' + site.version).then(function (cache) {
      return cache.put(content_url, new Response(content, {
        headers: { 'Content-Type': 'application/octet-stream', 'Content-Length': String(content_size) } }));
    }).then(function () {
      return navigator.serviceWorker.register('sw.js');
    }).then(function () {
      return navigator.serviceWorker.ready;
    }).then(function (registration) {
      var worker = registration.active;
      if (!worker) return;
      var channel = new MessageChannel();
      channel.port1.onmessage = function (e) { if (e.data === site.version) hooks.offlineReady = true; };
      worker.postMessage({ kept: site.version }, [channel.port2]);
    }).catch(function () {
      // Without a service worker the book still works online.
    });
  }

  // ---- start -----------------------------------------------------------------

  var started = probe();
  started.catch(function (e) { stop_content(e); });
  say('Loading the book / A könyv betöltése…');
  set_title('Betöltés');

  Module['locateFile'] = function (name) {
    if (/\.wasm$/.test(name) && site.wasm) return site.wasm;
    return name;
  };
  Module['preRun'] = (Module['preRun'] || []).concat([function () {
    addRunDependency('lapozo-content');
    started.then(function () {
      FS.mkdir('/book');
      FS.chdir('/book');
      leave_number_marks();
      watch_exports();
      removeRunDependency('lapozo-content');
    }, function () { /* the message is up; the program does not start */ });
  }]);
  Module['print'] = function (text) { console.log(text); };
  Module['printErr'] = function (text) { console.warn(text); };
  Module['onAbort'] = function (what) {
    if (hooks.state === 'failed') return;
    if (hooks.state === 'loading')
      fail('The book cannot be opened: its program (lapozo.wasm) could not be loaded (' + what + ').' +
           ' / A könyv nem nyitható meg: a program (lapozo.wasm) nem tölthető be.');
    else
      fail('The book stopped with an error (' + what + '). / A könyv hibával leállt.');
  };

  // The rest of the file comes once the first screen stands.
  first_rest = start_background;

  // ---- called by the program -------------------------------------------------

  return {
    started: function () {
      if (hooks.state !== 'loading') return;
      fit_out = 1;
      hooks.state = 'running';
      status_box.hidden = true;
      progress.hidden = true;
      set_title('');
      layout();
    },

    show: function (pixels, width, height, dac, graphics) {
      source = { pixels: pixels, width: width, height: height, dac: dac, graphics: !!graphics };
      if (source_canvas.width !== width || source_canvas.height !== height) {
        source_canvas.width = width;
        source_canvas.height = height;
      }
      image = source_context.createImageData(width, height);
      image_words = new Uint32Array(image.data.buffer);
      // The book draws its own pointer in graphics mode.
      document.body.className = graphics ? 'graphics' : '';
      layout();
      this.markChanged();
    },

    markChanged: function () {
      changed = true;
      request_frame();
    },

    presentNow: function () {
      present();
      request_frame();  // to know when the browser paints it
    },

    waitInput: function (timeout_ms) {
      if (first_rest) { var f = first_rest; first_rest = null; f(); }
      return new Promise(function (resolve) {
        var timer = setTimeout(finish, timeout_ms);
        function finish() {
          clearTimeout(timer);
          wake = null;
          resolve();
        }
        wake = finish;
        wait_after = input_count;
        check_idle();
      });
    },

    inputCame: input_came,

    readContent: read_content,
    contentHere: content_here,

    ended: function (status) {
      hooks.state = 'ended';
      hooks.exitStatus = status;
      document.body.className = '';
      set_title('Bezárult');
      say(status === 0 ? 'The book has closed. / A könyv bezárult.'
                       : 'The book has closed with status ' + status + '. / A könyv bezárult (' + status + ').');
      progress.hidden = true;
      check_idle();
    },
  };

})();
