// The page's side of the book, run inside the compiled module (it goes in
// before the module's own code): it fetches the content file, shows the
// program's screen on the canvas, hands input events to the program and
// offers the export files as downloads. The program calls in through Web.

var Web = (function () {
  'use strict';

  var content_name = 'lumen#3.exe';
  var content_size = 8830544;
  var export_pattern = /^LM#03(\d+)\.(pcx|txt)$/i;
  var storage_key = 'lapozo.export-numbers';

  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var status_box = document.getElementById('status');
  var message = document.getElementById('message');
  var progress = document.getElementById('progress');
  var status_strip = 28;  // CSS pixels, as #status in index.html

  // What tests and benchmarks look at; nothing here steers the book.
  var hooks = {
    state: 'loading',     // loading, running, ended, failed
    message: '',
    exitStatus: null,
    frames: 0,            // canvas updates
    lastInputAt: 0,       // performance.now() of the last input event
    lastFrameAt: 0,       // the animation frame that showed the last update
    downloads: [],        // {name, size} of each export offered
    whenIdle: function () { return new Promise(function (resolve) { idle_waiters.push(resolve); check_idle(); }); },
  };
  window.lapozo = hooks;

  function say(text, failed) {
    hooks.message = text;
    message.textContent = text;
    status_box.hidden = false;
    status_box.className = failed ? 'failed' : '';
  }

  // ---- the screen ------------------------------------------------------------

  var source = null;  // {pixels, width, height, dac, graphics}: addresses in the module's memory
  var image = null, image_words = null;
  var colours = new Uint32Array(256);
  var changed = false, frame_requested = false, shown_since_frame = false;

  function layout() {
    if (!source) return;
    var ratio = window.devicePixelRatio || 1;
    // The status line below keeps its own strip of the window.
    var room_w = window.innerWidth * ratio, room_h = Math.max(0, window.innerHeight - status_strip) * ratio;
    // Whole factors only, in device pixels, so every screen pixel is the same size.
    var k = Math.max(1, Math.floor(Math.min(room_w / source.width, room_h / source.height)));
    var w = source.width * k, h = source.height * k;
    canvas.style.width = (w / ratio) + 'px';
    canvas.style.height = (h / ratio) + 'px';
    canvas.style.left = (Math.max(0, Math.floor((room_w - w) / 2)) / ratio) + 'px';
    canvas.style.top = (Math.max(0, Math.floor((room_h - h) / 2)) / ratio) + 'px';
    hooks.scale = k;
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
    context.putImageData(image, 0, 0);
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

  // ---- waiting for input -----------------------------------------------------

  var wake = null;         // ends the current wait
  var input_count = 0;     // input events so far
  var wait_after = -1;     // input_count when the current wait began
  var idle_waiters = [];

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

  // Keys and the mouse reach the program through emscripten's html5 callbacks
  // (platform/web/web.cpp); the page only keeps the right button's menu away.
  window.addEventListener('contextmenu', function (e) { if (hooks.state === 'running') e.preventDefault(); });
  window.addEventListener('resize', layout);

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

  function remember_number(kind, n) {
    try {
      var v = stored_numbers();
      if (!(v[kind] >= n)) {
        v[kind] = n;
        window.localStorage.setItem(storage_key, JSON.stringify(v));
      }
    } catch (e) {
      // Without storage the numbers still go on for this visit.
    }
  }

  function base_name(path) { return String(path).split('/').pop(); }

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
    remember_number(m[2].toLowerCase(), Math.min(parseInt(m[1], 10), 32767));
    var url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.style.display = 'none';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
    hooks.downloads.push({ name: name, size: bytes.length });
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

  // ---- the content file ------------------------------------------------------

  function fail(text) {
    hooks.state = 'failed';
    say(text, true);
    check_idle();
  }

  function fetch_content() {
    var what = 'The book cannot be opened: its content file ' + content_name + ' ';
    var hu = ' / A könyv nem nyitható meg: a tartalomfájl (' + content_name + ') ';
    if (location.protocol === 'file:')
      return Promise.reject(what + 'cannot be read from a file: open the page through a web server (scripts/web).' +
                            hu + 'nem olvasható fájlból; nyissa meg az oldalt webszerveren át (scripts/web).');
    // '#' would start the URL's fragment.
    return fetch(encodeURIComponent(content_name), { cache: 'no-cache' }).then(function (response) {
      if (!response.ok)
        throw what + 'could not be loaded (HTTP ' + response.status + (response.statusText ? ' ' + response.statusText : '') +
              ').' + hu + 'nem tölthető le (HTTP ' + response.status + ').';
      // Some servers answer a missing file with a page of their own.
      if (/^text\/html/i.test(response.headers.get('Content-Type') || ''))
        throw what + 'could not be loaded (the server sent a web page instead).' + hu + 'nem tölthető le.';
      // A compressed answer's length says nothing about the file's.
      var encoded = !/^(identity)?$/i.test(response.headers.get('Content-Encoding') || '');
      var length = encoded ? 0 : Number(response.headers.get('Content-Length')) || 0;
      var total = length || content_size;
      progress.max = total;
      if (!response.body) return response.arrayBuffer().then(function (b) { return new Uint8Array(b); });
      var reader = response.body.getReader();
      var parts = [], got = 0;
      function next() {
        return reader.read().then(function (r) {
          if (r.done) {
            var all = new Uint8Array(got), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return all;
          }
          parts.push(r.value);
          got += r.value.length;
          progress.value = got;
          if (hooks.state === 'loading')
            say('Loading the book / A könyv betöltése: ' + Math.min(100, Math.floor(got * 100 / total)) + '%');
          return next();
        });
      }
      return next().then(function (all) {
        if (length && all.length !== length)
          throw what + 'arrived incomplete (' + all.length + ' of ' + length + ' bytes).' + hu + 'hiányosan érkezett meg.';
        return all;
      });
    }, function (e) {
      throw what + 'could not be loaded (' + (e && e.message ? e.message : 'network error') + ').' + hu + 'nem tölthető le.';
    });
  }

  var content = fetch_content();
  content.catch(function (text) { fail(String(text)); });
  say('Loading the book / A könyv betöltése…');

  Module['preRun'] = (Module['preRun'] || []).concat([function () {
    addRunDependency('lapozo-content');
    content.then(function (bytes) {
      FS.mkdir('/book');
      FS.chdir('/book');
      FS.writeFile(content_name, bytes);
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

  // ---- called by the program -------------------------------------------------

  return {
    started: function () {
      hooks.state = 'running';
      status_box.hidden = true;
    },

    show: function (pixels, width, height, dac, graphics) {
      source = { pixels: pixels, width: width, height: height, dac: dac, graphics: !!graphics };
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      image = context.createImageData(width, height);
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

    // Where the canvas is and how large it is shown, in page pixels.
    canvasBox: function (out) {
      var r = canvas.getBoundingClientRect();
      HEAPF64[out >> 3] = r.left;
      HEAPF64[(out >> 3) + 1] = r.top;
      HEAPF64[(out >> 3) + 2] = r.width;
      HEAPF64[(out >> 3) + 3] = r.height;
    },

    ended: function (status) {
      hooks.state = 'ended';
      hooks.exitStatus = status;
      document.body.className = '';
      say(status === 0 ? 'The book has closed. / A könyv bezárult.'
                       : 'The book has closed with status ' + status + '. / A könyv bezárult (' + status + ').');
      progress.hidden = true;
      check_idle();
    },
  };
})();
