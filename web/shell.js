// SPDX-License-Identifier: MIT
// The page's side of the book, run inside the compiled module (it goes in
// before the module's own code, after network.js): it fits the program's
// screen to the visible part of the window, hands pointer, touch and key
// events to the program, says what the page has to say over the book,
// offers the export files as downloads and keeps the book for offline use.
// The content file's bytes come through Network (network.js). The program
// calls in through Web; index.html names this build's files in lapozo_site.

var Web = (function () {
  'use strict';

  var site = window.lapozo_site || {};
  var content_name = site.file;                    // the name the program opens
  var content_url = site.content || encodeURIComponent(content_name);  // '#' would start a fragment
  var export_pattern = /^LM#03(\d+)\.(pcx|txt)$/i;
  var storage_key = 'lapozo.export-numbers';
  var book_title = document.title;

  var canvas = document.getElementById('screen');
  var view = canvas.getContext('2d', { alpha: false });
  var status_box = document.getElementById('status');
  var message = document.getElementById('message');
  var progress = document.getElementById('progress');
  var fullscreen_button = document.getElementById('fullscreen');
  var above = document.getElementById('above');    // the page's own line above the screen, while it shows
  var below = document.getElementById('below');    // the page's words below the screen, where there is room
  var tools = document.getElementById('tools');    // the page's own buttons in the corner

  // What tests and benchmarks look at; nothing here steers the book.
  var hooks = {
    state: 'loading',     // loading, running, ended, failed
    message: '',          // what the page says now: Hungarian, a line feed, English
    messages: [],         // {kind, hu, en} of each message it said
    exitStatus: null,
    frames: 0,            // canvas updates
    lastInputAt: 0,       // performance.now() of the last input event
    lastFrameAt: 0,       // the animation frame that showed the last update
    downloads: [],        // {name, size} of each export offered
    saveFailures: [],     // {name, news} of each save the program could not make
    presses: 0,           // button presses handed to the program
    fit: null,            // {whole, left, top, width, height, smooth} in device pixels of the space
    below: false,         // the page's words stand below the screen (a window held upright)
    zoom: { scale: 1, x: 0, y: 0 },  // two fingers' enlargement of the screen, and its shift in page pixels
    highContrast: false,  // the screen is shown in high contrast (prefers-contrast: more)
    readable: [],         // {name, size} of each readable copy of a save offered
    requests: [],         // {what, range: [first, last] or null, status} of each answer the network had
    contentComplete: false,  // the whole content file is here and checked
    offlineReady: false,  // this build is kept for offline use
    whenIdle: function () { return new Promise(function (resolve) { idle_waiters.push(resolve); check_idle(); }); },
  };
  window.lapozo = hooks;

  // The page's messages, over the middle of the book: `words` is {hu, en}
  // (each shown as a paragraph marked with its language, Hungarian first);
  // `kind` is 'failed' for a failure, 'notice' for a passing trouble the
  // book waits out, 'ended' for the closing note (which keeps to a strip
  // below the screen), nothing while loading. say(null) takes the message
  // away.
  var said = null;
  function say(words, kind) {
    var key = words ? JSON.stringify([words, kind || '']) : null;
    if (key === said) return;
    said = key;
    if (!words) {
      hooks.message = '';
      status_box.hidden = true;
      layout();
      return;
    }
    message.textContent = '';
    ['hu', 'en'].forEach(function (lang) {
      var p = document.createElement('p');
      p.lang = lang;
      p.textContent = words[lang];
      message.appendChild(p);
    });
    hooks.message = words.hu + '\n' + words.en;
    hooks.messages.push({ kind: kind || '', hu: words.hu, en: words.en });
    status_box.hidden = false;
    status_box.className = kind || '';
    status_box.setAttribute('aria-live', kind === 'failed' ? 'assertive' : 'polite');
    if (kind) progress.hidden = true;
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
  var box = null;     // where the canvas stands, in page pixels: {left, top, width, height}
  // The least room below the screen, in page pixels, that the page's words
  // take there: a few lines of them.
  var below_least = 140;

  function visible_area() {
    var v = window.visualViewport;
    if (v) return { left: v.offsetLeft, top: v.offsetTop, width: v.width, height: v.height };
    return { left: 0, top: 0, width: window.innerWidth, height: window.innerHeight };
  }

  function layout() {
    if (!source || !fit_out) return;
    var ratio = window.devicePixelRatio || 1;
    var area = visible_area();
    // The closing note keeps its own strip below the screen; other messages
    // stand over it.
    var strip = status_box.hidden || status_box.className !== 'ended' ? 0 : status_box.getBoundingClientRect().height;
    // The page's line above the screen takes its own strip at the top.
    var top_strip = above && !above.hidden ? Math.min(area.height, above.getBoundingClientRect().height) : 0;
    area.top += top_strip;
    area.height -= top_strip;
    var w = Math.max(1, Math.floor(area.width * ratio));
    var h = Math.max(1, Math.floor(Math.max(0, area.height - strip) * ratio));
    var fit = function (height) {
      var i = _web_fit(w, height) >> 2;
      return { whole: HEAP32[i], left: HEAP32[i + 1], top: HEAP32[i + 2], width: HEAP32[i + 3], height: HEAP32[i + 4] };
    };
    var f = fit(h);
    // Upright, the screen stands at the top and the page's words below it,
    // where the room left is worth reading in; the space is then the
    // screen's own height, clear of the page's buttons in the corner.
    var tools_bottom = tools && !tools.hidden ? tools.getBoundingClientRect().bottom + 4 : 0;
    var clear = Math.max(0, tools_bottom - area.top);
    var lower = !!below && (h - f.height) / ratio >= below_least + clear;
    if (lower) {
      area.top += clear;
      area.height -= clear;
      h = Math.max(1, Math.floor(Math.max(0, area.height - strip) * ratio));
      f = fit(Math.min(h, f.height + 1));  // one row more: a height that fits exactly may round the width down
    }
    f.smooth = f.width !== 640 * f.whole || f.height !== 480 * f.whole;
    hooks.fit = f;
    hooks.below = lower;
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
    box = { left: area.left + f.left / ratio, top: area.top + top / ratio,
            width: f.width / ratio, height: shown_h / ratio };
    unzoom();
    if (below) {
      document.body.classList.toggle('below', lower);
      below.style.top = lower ? (area.top + f.height / ratio) + 'px' : '';
      below.style.bottom = lower && strip ? strip + 'px' : '';
    }
    // Whole factors are plain square blocks; a fraction is drawn here already.
    canvas.className = f.smooth ? 'smooth' : '';
    if (f.smooth) {
      middle_canvas.width = source.width * f.whole;
      middle_canvas.height = rows * f.whole;
    }
    hooks.scale = f.smooth ? f.width / 640 : f.whole;
    place_status();
    blit();
    // What the page draws over the screen follows it.
    window.dispatchEvent(new Event('lapozo-layout'));
  }

  // A message stands over the middle of the screen, wherever the screen
  // stands (at the top of an upright phone), and all in sight.
  function place_status() {
    var st = status_box.style;
    if (status_box.hidden || status_box.className === 'ended' || !box) {
      st.top = st.left = '';
      return;
    }
    var v = visible_area(), half = status_box.getBoundingClientRect().height / 2;
    st.left = (box.left + box.width / 2) + 'px';
    st.top = Math.max(v.top + half + 8, Math.min(v.top + v.height - half - 8, box.top + box.height / 2)) + 'px';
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
    hooks.highContrast = !!(contrast && contrast.matches && source.graphics);
    if (hooks.highContrast) {
      // The program's colours for a reader who asks for more contrast.
      var rgb = _web_shown_colours(1);
      heap = HEAPU8;
      for (var k = 0; k < 256; k++)
        colours[k] = (0xFF000000 | (heap[rgb + 3 * k + 2] << 16) |
                      (heap[rgb + 3 * k + 1] << 8) | heap[rgb + 3 * k]) >>> 0;
    } else {
      for (var i = 0; i < 256; i++) {
        // 6-bit DAC values as 8-bit components, rounded: v * 255 / 63.
        var r = (((heap[dac + 3 * i] & 63) * 255 + 31) / 63) | 0;
        var g = (((heap[dac + 3 * i + 1] & 63) * 255 + 31) / 63) | 0;
        var b = (((heap[dac + 3 * i + 2] & 63) * 255 + 31) / 63) | 0;
        colours[i] = (0xFF000000 | (b << 16) | (g << 8) | r) >>> 0;
      }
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

  // The system's choice of more contrast changes only the colours the
  // screen is shown in; it is shown again at once when the choice changes.
  var contrast = window.matchMedia ? window.matchMedia('(prefers-contrast: more)') : null;
  if (contrast && contrast.addEventListener) {
    contrast.addEventListener('change', function () {
      if (!source) return;
      present();
      request_frame();
    });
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

  // Where a page position is in the space, in device pixels: through the
  // enlargement two fingers made, if any.
  function space_point(e) {
    var x = e.clientX, y = e.clientY;
    if (zoom.scale !== 1 && box) {
      x = box.left + (x - box.left - zoom.x) / zoom.scale;
      y = box.top + (y - box.top - zoom.y) / zoom.scale;
    }
    return [(x - space.left) * space.ratio, (y - space.top) * space.ratio];
  }

  // The page's own controls (its buttons, the search, the offer to go on,
  // the words below the screen) are not the book's to click or touch.
  function page_control(target) {
    return !!(target && target.closest && target.closest('.page-control'));
  }

  // ---- two fingers enlarge the screen where it stands -------------------------

  // The screen shown `scale` times its size, moved by (x, y) page pixels
  // from its box, and cut to the box: the page around it stays as it is.
  var zoom = { scale: 1, x: 0, y: 0 };
  var most_zoom = 5;

  function show_zoom() {
    hooks.zoom = { scale: zoom.scale, x: zoom.x, y: zoom.y };
    var marks = document.getElementById('marks');
    if (zoom.scale === 1 || !box) {
      canvas.style.transform = canvas.style.clipPath = canvas.style.transformOrigin = '';
      if (marks) marks.style.transform = marks.style.clipPath = marks.style.transformOrigin = '';
      return;
    }
    var s = zoom.scale;
    canvas.style.transformOrigin = '0 0';
    canvas.style.transform = 'translate(' + zoom.x + 'px, ' + zoom.y + 'px) scale(' + s + ')';
    // The box, in the canvas's own (unscaled) pixels.
    var l = -zoom.x / s, t = -zoom.y / s;
    canvas.style.clipPath = 'inset(' + t + 'px ' + (box.width - l - box.width / s) + 'px ' +
                            (box.height - t - box.height / s) + 'px ' + l + 'px)';
    if (marks) {
      // The outlines of a search's words follow the letters.
      marks.style.transformOrigin = box.left + 'px ' + box.top + 'px';
      marks.style.transform = canvas.style.transform;
      marks.style.clipPath = 'polygon(' + [[0, 0], [1, 0], [1, 1], [0, 1]].map(function (c) {
        return (box.left + (c[0] * box.width - zoom.x) / s) + 'px ' +
               (box.top + (c[1] * box.height - zoom.y) / s) + 'px';
      }).join(', ') + ')';
    }
  }

  function unzoom() {
    zoom = { scale: 1, x: 0, y: 0 };
    show_zoom();
  }

  // The enlargement that keeps the screen point under `from` (the middle of
  // the fingers when they began, with the enlargement `was` then) under
  // `to`, the middle now, at `scale`; never showing beyond the screen.
  function zoom_to(scale, from, to, was) {
    if (!box) return;
    scale = Math.max(1, Math.min(most_zoom, scale));
    var local_x = (from.x - box.left - was.x) / was.scale, local_y = (from.y - box.top - was.y) / was.scale;
    var x = to.x - box.left - local_x * scale, y = to.y - box.top - local_y * scale;
    zoom = { scale: scale, x: Math.min(0, Math.max(box.width * (1 - scale), x)),
             y: Math.min(0, Math.max(box.height * (1 - scale), y)) };
    show_zoom();
  }

  // ---- fingers ----------------------------------------------------------------

  // A finger that moves less than this (page pixels) taps; a swipe goes
  // this far sideways, and more sideways than up or down.
  var tap_slop = 12, swipe_reach = 20;
  // The least size of a finger's target (page pixels, as touch guidelines
  // ask): a tap that misses a book button by less counts as that button.
  var finger_target = 24;
  // Nearly the screen's own size counts as its own size.
  var zoom_snap = 1.05;

  var touch = null;     // the one finger followed for a tap or a swipe: {id, x, y}
  var fingers = {};     // every finger on the book: id -> {x, y}
  var pinch = null;     // two fingers enlarging: {ids, distance, middle, zoom}
  var pinched = false;  // fingers were two: nothing they do taps or swipes until all are up

  function two_fingers() {
    var ids = Object.keys(fingers);
    if (ids.length < 2) return null;
    var a = fingers[ids[0]], b = fingers[ids[1]];
    return { ids: ids.slice(0, 2), distance: Math.max(1, Math.hypot(a.x - b.x, a.y - b.y)),
             middle: { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 } };
  }

  function on_touch(e) {
    var id = e.pointerId;
    if (e.type === 'pointerdown') {
      fingers[id] = { x: e.clientX, y: e.clientY };
      if (e.isPrimary && !pinched) touch = { id: id, x: e.clientX, y: e.clientY };
      var two = two_fingers();
      if (two) {
        touch = null;
        pinched = true;
        pinch = { ids: two.ids, distance: two.distance, middle: two.middle, zoom: zoom };
      }
      return;
    }
    if (!fingers[id]) return;
    if (e.type === 'pointermove') {
      fingers[id] = { x: e.clientX, y: e.clientY };
      var now = pinch && two_fingers();
      if (now && now.ids.indexOf(String(id)) >= 0)
        zoom_to(pinch.zoom.scale * now.distance / pinch.distance, pinch.middle, now.middle, pinch.zoom);
      return;
    }
    // Up or cancelled.
    delete fingers[id];
    if (pinch && pinch.ids.indexOf(String(id)) >= 0) {
      pinch = null;
      if (zoom.scale < zoom_snap) unzoom();
    }
    if (!Object.keys(fingers).length) pinched = false;
    if (!touch || touch.id !== id) return;
    var t = touch;
    touch = null;
    if (e.type !== 'pointerup') return;
    var dx = e.clientX - t.x, dy = e.clientY - t.y;
    if (Math.abs(dx) <= tap_slop && Math.abs(dy) <= tap_slop) {
      var p = space_point(e);
      // The target's size in device pixels of the space as the screen is shown.
      _web_tap(p[0], p[1], finger_target * space.ratio / zoom.scale);
    } else if (Math.abs(dx) >= swipe_reach && Math.abs(dx) > 2 * Math.abs(dy)) {
      _web_swipe(dx < 0 ? 1 : 0);
    }
  }

  // ---- the mouse and the pen -------------------------------------------------------

  var held = 0;  // the buttons pressed on the book and not yet let go, a bit each

  function on_pointer(e) {
    if (!running() || !fit_out) return;
    if (e.pointerType === 'touch') {
      // A finger that begins on the page's own controls is theirs.
      if (e.type === 'pointerdown' && page_control(e.target)) return;
      on_touch(e);
      return;
    }
    var kind = e.type === 'pointerdown' ? 1 : e.type === 'pointerup' ? 2 : 0;
    // A pointer event stands for one button change; several held at once
    // arrive as moves with other buttons set, so those are told apart here.
    if (kind === 0 && e.button >= 0 && e.button < 3) kind = (e.buttons & [1, 4, 2][e.button]) ? 1 : 2;
    var bit = e.button >= 0 && e.button < 3 ? 1 << e.button : 0;
    if (kind === 1) {
      // The page's own controls are not the book's to click.
      if (page_control(e.target)) return;
      held |= bit;
    } else if (kind === 2) {
      // A press that began on the book ends on the book, wherever it is let go.
      if (!(held & bit) && page_control(e.target)) return;
      held &= ~bit;
    }
    var p = space_point(e);
    _web_pointer(kind, e.button, p[0], p[1]);
    if (kind === 1) {
      hooks.presses++;
      e.preventDefault();  // a press selects no text and moves no focus
      // The keys are the book's again.
      var focused = document.activeElement;
      if (focused && focused !== document.body && page_control(focused)) focused.blur();
    }
  }
  ['pointermove', 'pointerdown', 'pointerup', 'pointercancel'].forEach(function (type) {
    window.addEventListener(type, on_pointer, true);
  });
  // The page's scrolling and zooming would move the screen away under the
  // finger (two fingers enlarge the screen itself); the page's own lists
  // and words still scroll.
  window.addEventListener('touchmove', function (e) {
    if (running() && !page_control(e.target)) e.preventDefault();
  }, { passive: false });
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
  // Where the page cannot fill the screen itself (iPhone Safari has no
  // Fullscreen API), the button says how the book gets the whole screen:
  // put on the home screen, it opens as an app of its own. Opened that way
  // already, there is nothing left to ask for.
  var standalone = navigator.standalone === true ||
                   !!(window.matchMedia && window.matchMedia('(display-mode: standalone)').matches);
  hooks.fullscreenKind = document.fullscreenEnabled ? 'api' : standalone ? 'none' : 'home-screen';
  if (fullscreen_button) {
    if (hooks.fullscreenKind === 'none') {
      fullscreen_button.hidden = true;
    } else if (hooks.fullscreenKind === 'home-screen') {
      fullscreen_button.title = 'Teljes képernyő: a kezdőképernyőn / Full screen: from the home screen';
      fullscreen_button.setAttribute('aria-label', 'Teljes képernyő: hogyan');
    }
    fullscreen_button.addEventListener('click', function (e) {
      if (hooks.fullscreenKind === 'api') {
        toggle_fullscreen();
      } else if (typeof Places !== 'undefined') {
        Places.tell('A teljes képernyőhöz tegye a könyvet a kezdőképernyőre: a böngésző Megosztás gombjával, ' +
                    'a \u201eHozzáadás a főképernyőhöz\u201d ponttal. ' +
                    'Onnan indítva a könyv az egész képernyőt kitölti.',
                    'For the full screen, put the book on your home screen: the browser\u2019s Share button, then ' +
                    '\u201cAdd to Home Screen\u201d. Opened from there, the book fills the whole screen.', 12000);
      }
      if (e.detail > 0) e.currentTarget.blur();  // clicked or tapped: the keys are the book's again
    });
  }
  // Alt+Enter as in the window; before the program's own key handler, which
  // a stopped book's keys never reach.
  window.addEventListener('keydown', function (e) {
    if (hooks.state === 'failed') {
      e.stopImmediatePropagation();
      return;
    }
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
      var a = download_link(offered, bytes, 'application/octet-stream');
      a.style.display = 'none';
      document.body.appendChild(a);
      a.click();
      a.remove();
      hooks.downloads.push({ name: offered, size: bytes.length });
      offer_readable(offered, kind, bytes);
    });
  }

  // A link that downloads the bytes under the name; its bytes go a while
  // after it does.
  function download_link(name, bytes, type) {
    var url = URL.createObjectURL(new Blob([bytes], { type: type }));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    setTimeout(function () { URL.revokeObjectURL(url); }, 10 * 60000);
    return a;
  }

  // Beside the book's own file, the same in a form that any phone or
  // computer shows: the article as UTF-8 text, the picture as PNG, offered
  // in a note by the buttons until the reader's next key or touch.
  var saved_note = document.getElementById('saved');
  function offer_readable(offered, kind, bytes) {
    if (!saved_note || typeof Readable === 'undefined') return;
    var base = offered.replace(/\.[a-z]+$/, '');
    var made = kind === 'txt'
      ? Promise.resolve({ name: base + '-utf8.txt', bytes: Readable.text(bytes), type: 'text/plain;charset=utf-8',
                          hu: 'olvasható szövegként (UTF-8)', en: 'as readable text (UTF-8)' })
      : Readable.png(bytes).then(function (png) {
          return { name: base + '.png', bytes: png, type: 'image/png', hu: 'képként (PNG)', en: 'as a picture (PNG)' };
        });
    made.then(function (r) {
      hooks.readable.push({ name: r.name, size: r.bytes.length });
      saved_note.textContent = '';
      [['hu', 'Mentve: ' + offered + '. Letölthető ' + r.hu + ' is: '],
       ['en', 'Saved: ' + offered + '. Also ' + r.en + ': ']].forEach(function (w) {
        var p = document.createElement('p');
        p.lang = w[0];
        p.appendChild(document.createTextNode(w[1]));
        var a = download_link(r.name, r.bytes, r.type);
        a.textContent = r.name;
        // Clicked or tapped: the keys are the book's again.
        a.addEventListener('click', function (e) { if (e.detail > 0) a.blur(); });
        if (w[0] === 'en') a.tabIndex = -1;  // one stop for the keys: the Hungarian line's link
        p.appendChild(a);
        saved_note.appendChild(p);
      });
      var close = document.createElement('button');
      close.type = 'button';
      close.className = 'close';
      close.textContent = '\u00D7';
      close.title = 'Bezárás / Close';
      close.setAttribute('aria-label', 'Bezárás');
      close.addEventListener('click', hide_saved_note);
      saved_note.appendChild(close);
      saved_note.hidden = false;
    }, function (e) {
      console.warn('The save ' + offered + ' has no readable copy: ' + (e && e.message));
    });
  }
  function hide_saved_note() {
    if (saved_note.contains(document.activeElement)) document.activeElement.blur();
    saved_note.hidden = true;
  }
  // The note goes with the reader's next key or touch of the book.
  function withdraw_saved_note(e) {
    if (saved_note && !saved_note.hidden && !page_control(e.target)) hide_saved_note();
  }
  window.addEventListener('keydown', withdraw_saved_note, true);
  window.addEventListener('pointerdown', withdraw_saved_note, true);

  // Why a save was not made, by the program's news numbers (platform/kit.h),
  // in Hungarian and in English.
  function save_failure(news, detail) {
    switch (news) {
      case 1: return ['a mappa csak olvasható', 'the folder is read-only'];
      case 2: return ['nincs jog írni a mappába', 'there is no permission to write in the folder'];
      case 3: return ['elfogyott a hely', 'there is no room left'];
      case 4: return ['csak egy másik fájl felülírásával kerülhetne a helyére',
                      'it could only be put in place by replacing another file'];
      case 6: return ['a könyv fájljából nem olvasható be, ami benne lenne ' +
                      '(megszakadt a kapcsolat, vagy a fájl sérült)',
                      'what it would hold could not be read from the book\'s file ' +
                      '(the connection broke off, or the file is damaged)'];
      case 7: return ['ez a név és az utána következő ' + Math.max(0, detail - 1) + ' mind foglalt',
                      'it and the ' + Math.max(0, detail - 1) + ' names after it are all taken'];
      default: return ['hiba történt (' + detail + ')', 'it failed (error ' + detail + ')'];
    }
  }

  var save_message_ms = 10000;

  // A failed save is said over the book, which goes on; the message goes
  // after a while, or when another takes its place.
  function say_save_failed(name, news, detail) {
    var why = save_failure(news, detail);
    hooks.saveFailures.push({ name: name, news: news });
    say({ hu: 'A mentés nem sikerült (' + name + '): ' + why[0] + '.',
          en: 'The save failed (' + name + '): ' + why[1] + '.' }, 'failed');
    var shown = hooks.message;
    setTimeout(function () {
      if (hooks.state === 'running' && hooks.message === shown) say(null);
    }, save_message_ms);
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

  // The book stops: the message says why; the program gets no more input.
  function fail(words) {
    if (hooks.state === 'failed') return;
    var was_running = hooks.state === 'running';
    hooks.state = 'failed';
    set_title('Hiba');
    say(words, 'failed');
    if (was_running) document.body.className = '';  // the pointer shows again over the message
    check_idle();
  }

  // ---- offline ---------------------------------------------------------------

  var cache_name = 'lapozo-' + site.version;

  // Once all of this build has been here, a service worker keeps it: the
  // next visit opens without the network. Its cache is named by the build,
  // so a new build replaces an old one whole.
  function keep_offline(content) {
    if (!('serviceWorker' in navigator) || !window.caches || !site.version || location.protocol === 'file:') return;
    // The content file goes into the build's cache from here: it is all in
    // memory already, checked, and need not come over the network again.
    caches.open(cache_name).then(function (cache) {
      return cache.put(content_url, new Response(content, {
        headers: { 'Content-Type': 'application/octet-stream', 'Content-Length': String(content.length) } }));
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

  // A damaged copy is not kept: the next visit fetches it afresh.
  function drop_kept_content() {
    if (!window.caches || !site.version) return;
    caches.open(cache_name).then(function (cache) { return cache.delete(content_url); }).catch(function () {});
  }

  // ---- start -----------------------------------------------------------------

  var troubled = false;  // the network's notice is up
  var opened = Network.begin({
    hooks: hooks,
    loading: function () { return hooks.state === 'loading'; },
    count: function (what, bytes) { if (site.count) site.count(what, bytes); },
    trouble: function (words) {
      if (hooks.state === 'loading') {
        say(words || loading_words, words ? 'notice' : '');
      } else if (hooks.state === 'running' && (words || troubled)) {
        // Only its own notice goes when the trouble does.
        troubled = !!words;
        say(words, 'notice');
      }
    },
    failed: function (words, damaged) {
      if (damaged) drop_kept_content();
      fail(words);
    },
    complete: keep_offline,
  });
  opened.catch(function () {});  // said already; the program's start waits on it below
  var loading_words = { hu: 'A könyv betöltése…', en: 'Loading the book…' };
  say(loading_words);
  set_title('Betöltés');

  Module['instantiateWasm'] = Network.program;
  Module['preRun'] = (Module['preRun'] || []).concat([function () {
    addRunDependency('lapozo-content');
    opened.then(function () {
      FS.mkdir('/book');
      FS.chdir('/book');
      leave_number_marks();
      removeRunDependency('lapozo-content');
    }, function () { /* the message is up; the program does not start */ });
  }]);
  Module['print'] = function (text) { console.log(text); };
  Module['printErr'] = function (text) { console.warn(text); };
  Module['onAbort'] = function (what) {
    if (hooks.state === 'failed') return;
    fail({ hu: 'A könyv hibával leállt (' + what + '). Töltse be újra az oldalt.',
           en: 'The book stopped with an error (' + what + '). Reload the page.' });
  };

  // The rest of the file comes once the first screen stands.
  first_rest = Network.background;

  // ---- called by the program -------------------------------------------------

  return {
    started: function () {
      if (hooks.state !== 'loading') return;
      fit_out = 1;
      hooks.state = 'running';
      progress.hidden = true;
      say(null);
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

    // For the page's other scripts: its messages, the screen fitted again
    // (after a line of the page's own came or went), whether the book runs,
    // and whether an event's target is one of the page's own controls.
    say: say,
    layout: layout,
    running: running,
    pageControl: page_control,

    readContent: Network.read,
    contentHere: Network.here,

    // The program made a file (news 0), which is offered as a download, or
    // could not make one; other news is about the content file, which the
    // page checks itself.
    fileNews: function (name, news, detail) {
      if (news === 0) offer(name);
      else if (news <= 7) say_save_failed(name, news, detail);
    },

    ended: function (status) {
      hooks.state = 'ended';
      hooks.exitStatus = status;
      document.body.className = '';
      set_title('Bezárult');
      say(status === 0 ? { hu: 'A könyv bezárult.', en: 'The book has closed.' }
                       : { hu: 'A könyv bezárult (' + status + ').',
                           en: 'The book has closed with status ' + status + '.' }, 'ended');
      check_idle();
    },
  };

})();
