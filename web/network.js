// SPDX-License-Identifier: MIT
// The page's network, run inside the compiled module before shell.js: the
// program's module, and the content file's bytes as the program reads them
// with the whole file in the background. Every request has a time limit on
// silence and is tried again after a growing pause when it fails on the way
// (a server error, a cut connection, a stall), so a passing failure never
// ends a book; what no second try mends (a missing, cut, damaged or foreign
// file) is named with the advice that fits it. shell.js shows what this
// reports (Network.begin's page). index.html asked for the first answers.

var Network = (function () {
  'use strict';

  var site = window.lapozo_site || {};
  var words = site.words || {};
  var content_name = site.file;                    // the name the program opens
  var content_url = site.content || encodeURIComponent(content_name);  // '#' would start a fragment
  var content_size = site.size;
  // The first 12 hex digits of the file's SHA-256, which its name carries.
  var name_hash = (/\.([0-9a-f]{12})\.exe$/.exec(content_url) || [])[1] || null;

  var page = null;  // shell.js's side: see begin()

  // ---- what is said --------------------------------------------------------------

  var thousands = function (n, separator) { return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, separator); };

  // A failure that another try does not mend: the book stops, and this says
  // why, Hungarian and English, each with its advice.
  function fault(hu, en, damage) {
    var e = new Error(en);
    e.words = { hu: hu, en: en };
    e.damage = !!damage;
    return e;
  }

  var cannot = ['A könyv nem nyitható meg: a tartalomfájlja (' + content_name + ') ',
                'The book cannot be opened: its content file (' + content_name + ') '];
  var fix_copy = ['Töltse be újra az oldalt; ha így marad, a szerveren lévő példány hibás, ' +
                  'és a webhely üzemeltetőjének újra fel kell töltenie.',
                  'Reload the page; if this stays, the copy on the server is faulty and ' +
                  'whoever runs the site must put it up again.'];
  var incomplete = words.incomplete || ['', ''];

  var faults = {
    http: function (r) {
      if (r.status === 404 || r.status === 410)
        return fault(cannot[0] + 'nincs a szerveren (HTTP ' + r.status + '). ' +
                     'Lehet, hogy a könyv közben frissült. ' + incomplete[0],
                     cannot[1] + 'is not on the server (HTTP ' + r.status + '). ' +
                     'The book may have been updated meanwhile. ' + incomplete[1]);
      return fault(cannot[0] + 'nem tölthető le (HTTP ' + r.status + '). ' +
                   'A szerver nem adja ki; a webhely üzemeltetője tud segíteni.',
                   cannot[1] + 'could not be loaded (HTTP ' + r.status + (r.statusText ? ' ' + r.statusText : '') +
                   '). The server refuses it; whoever runs the site can help.');
    },
    web_page: function () {
      return fault(cannot[0] + 'helyett a szerver egy weboldalt küldött. ' +
                   'Nyilvános vagy szállodai wifin lehet, hogy előbb be kell jelentkeznie a hálózatba; ' +
                   'utána töltse be újra az oldalt.',
                   cannot[1] + 'could not be loaded: the server sent a web page instead. ' +
                   'On a public or hotel Wi-Fi you may have to sign in to the network first; ' +
                   'then reload the page.');
    },
    length: function (n) {
      return fault(cannot[0] + thousands(n, ' ') + ' bájt hosszú ' + thousands(content_size, ' ') +
                   ' helyett: sérült, vagy nem ehhez a könyvhöz tartozik. ' + fix_copy[0],
                   cannot[1] + 'is ' + thousands(n, ',') + ' bytes long instead of ' + thousands(content_size, ',') +
                   ': it is damaged or belongs to another book. ' + fix_copy[1], true);
    },
    damaged: function (hu, en) {
      return fault(cannot[0] + 'sérülten érkezett meg: ' + hu + ' ' + fix_copy[0],
                   cannot[1] + 'arrived damaged: ' + en + ' ' + fix_copy[1], true);
    },
    range: function (asked, got) {
      return fault(cannot[0] + 'nem a kért része érkezett meg (' + asked + ' helyett ' + (got || 'más') + '). ' +
                   'A szerver vagy egy köztes proxy rosszul kezeli a részletekben kért fájlt; ' +
                   'a webhely üzemeltetője tud segíteni.',
                   cannot[1] + 'came in a part other than the one asked for (bytes ' + asked +
                   ', the server sent ' + (got || 'no range') +
                   '). The server or a proxy on the way mishandles partial answers; whoever runs the site can help.');
    },
    program_http: function (r) {
      return fault('A könyv nem nyitható meg: a programja (lapozo.wasm) nem tölthető le ' +
                   '(HTTP ' + r.status + '). ' + incomplete[0],
                   'The book cannot be opened: its program (lapozo.wasm) could not be loaded ' +
                   '(HTTP ' + r.status + '). ' + incomplete[1]);
    },
    program_damaged: function (why) {
      return fault('A könyv nem nyitható meg: a programja (lapozo.wasm) sérülten érkezett meg (' + why + '). ' +
                   fix_copy[0],
                   'The book cannot be opened: its program (lapozo.wasm) arrived damaged (' + why + '). ' +
                   fix_copy[1]);
    },
  };
  var damage = {
    name: ['bájtjai nem egyeznek a nevében hordozott ellenőrzőösszeggel.',
           'its bytes do not match the checksum its name carries.'],
    areas: ['bájtjai nem egyeznek a fejlécében álló ellenőrzőösszeggel.',
            'its bytes do not match the checksum in its header.'],
    header: ['a fejléce hibás: ', 'its header is wrong: '],
    differs: ['két válaszban eltérő bájtokkal jött.', 'it came with different bytes in two answers.'],
    packed: ['tömörített alakja nem bontható ki.', 'its compressed form cannot be unpacked.'],
  };
  // `detail`: a pair, Hungarian and English, that ends the sentence.
  function damaged(what, detail) {
    var d = damage[what];
    return detail ? faults.damaged(d[0] + detail[0] + '.', d[1] + detail[1] + '.') : faults.damaged(d[0], d[1]);
  }

  // A failure on the way, which another try may mend: lost (a reset, a cut,
  // no network), silent (no answer in time) or server (a 5xx).
  function hitch(kind, status) { return { hitch: kind, status: status || 0 }; }
  var given_way = { given_way: true };  // a request stopped on purpose, to go on later

  function trouble_words(h) {
    var said = words[h.hitch] || words.lost || ['', ''];
    var advice = (h.hitch === 'lost' ? words.lost_advice : words.server_advice) || ['', ''];
    return { hu: said[0].replace('%', h.status) + ' ' + advice[0],
             en: said[1].replace('%', h.status) + ' ' + advice[1] };
  }

  function transient_status(s) { return s >= 500 || s === 408 || s === 429; }

  // What every answer must be: no server error to wait out, no refusal, no
  // web page in the file's place.
  function check_answer(r, failed) {
    if (transient_status(r.status)) throw hitch('server', r.status);
    if (!r.ok) throw (failed || faults.http)(r);
    if (/^text\/html/i.test(r.headers.get('Content-Type') || '')) throw faults.web_page();
  }

  function encoded(r) { return !/^(identity)?$/i.test(r.headers.get('Content-Encoding') || ''); }

  // ---- requests ----------------------------------------------------------------

  // A request gives up when its answer, or the next piece of its body,
  // keeps it waiting this long; it is then tried again after a pause that
  // grows with each failure (or at once when the network comes back).
  var silence_limit = 8000;
  var pauses = [500, 1000, 2000, 4000, 8000, 15000];

  // One request: `ask` {url, headers, what, range, early}; head(response)
  // checks the answer and says whether to read its body (false: the head
  // was enough); piece(at, bytes) takes each piece of it and may return a
  // promise to hold the rest back until it settles, or `enough` to leave
  // the rest. Resolves to the bytes read (-1 when the body was left at
  // once); rejects with a fault, a hitch or given_way (after ask.give_way()).
  var enough = { enough: true };
  function exchange(ask, head, piece) {
    var early = ask.early;
    ask.early = null;
    var controller = early ? early.controller : new AbortController();
    var timer = 0, silent = false;
    ask.give_way = function () { ask.yielded = true; controller.abort(); };
    function arm() {
      clearTimeout(timer);
      timer = setTimeout(function () { silent = true; controller.abort(); }, silence_limit);
    }
    function calm() { clearTimeout(timer); }
    arm();
    var answer = early ? early.answer : fetch(ask.url, { headers: ask.headers || {}, signal: controller.signal });
    return answer.then(function (response) {
      page.hooks.requests.push({ what: ask.what, range: ask.range || null, status: response.status });
      if (!head(response)) {
        calm();
        controller.abort();
        return -1;
      }
      arm();
      if (!response.body) return 0;  // an answer without a body
      var reader = response.body.getReader(), got = 0;
      function next() {
        return reader.read().then(function (r) {
          if (r.done) return got;
          var at = got;
          got += r.value.length;
          var later = piece(at, r.value);
          if (later === enough) {
            calm();
            controller.abort();
            return got;
          }
          if (!later) {
            arm();
            return next();
          }
          calm();  // held back on purpose: no silence of the server's
          return later.then(function () { arm(); return next(); });
        });
      }
      return next();
    }).then(function (got) {
      calm();
      return got;
    }, function (e) {
      calm();
      controller.abort();  // nothing of it goes on
      if (ask.yielded) throw given_way;
      if (e && (e.words || e.hitch)) throw e;
      if (e && !(e instanceof TypeError) && e.name !== 'AbortError') throw e;  // not the network's
      throw hitch(silent ? 'silent' : 'lost');
    });
  }

  var online_waiters = [];
  window.addEventListener('online', function () {
    var waiting = online_waiters;
    online_waiters = [];
    waiting.forEach(function (f) { f(); });
  });

  function pause(ms) {
    return new Promise(function (resolve) {
      var timer = setTimeout(done, ms);
      function done() {
        clearTimeout(timer);
        var i = online_waiters.indexOf(done);
        if (i >= 0) online_waiters.splice(i, 1);
        resolve();
      }
      online_waiters.push(done);
    });
  }

  // Tries `attempt()` again after each hitch until it succeeds, fails for
  // good or gives way. `who` says what it is, for the tests' list.
  var persisting = 0;
  function persist(who, attempt) {
    who = who + ' ' + ++persisting;  // each its own among the troubles
    return new Promise(function (resolve, reject) {
      var tries = 0;
      function go() {
        if (stopped) {
          mended(who);
          reject(given_way);
          return;
        }
        attempt().then(function (v) {
          mended(who);
          resolve(v);
        }, function (e) {
          if (!e || !e.hitch) {
            mended(who);
            reject(e);
            return;
          }
          tries++;
          troubled(who, e, tries);
          pause(pauses[Math.min(tries, pauses.length) - 1]).then(go);
        });
      }
      go();
    });
  }

  // What keeps failing, said over the book while the reader waits on it:
  // a stall at once (it has taken the time limit already), anything else
  // from its second failure on.
  var troubles = {};

  function troubled(who, e, tries) {
    troubles[who] = { hitch: e, tries: tries };
    tell();
  }

  function mended(who) {
    if (!troubles[who]) return;
    delete troubles[who];
    tell();
  }

  function tell() {
    if (stopped || !page) return;
    var waiting = page.loading() || waiting_reads.length > 0;
    var said = null;
    Object.keys(troubles).forEach(function (who) {
      var t = troubles[who];
      if (!said && (t.hitch.hitch === 'silent' || t.tries >= 2 || navigator.onLine === false)) said = t.hitch;
    });
    page.trouble(waiting && said ? trouble_words(said) : null);
  }

  // ---- the content file's bytes ------------------------------------------------------

  // The bytes arrive in blocks: the first screen's with the page (a file of
  // their own), what the program reads by range requests, and the whole
  // file in the background. Nothing reaches the program before the file's
  // length and header are known to be right; the whole is checked against
  // the hash its name carries and its header's checksum, and a later answer
  // that does not fit stops the book with a message.
  var block = 4096;
  var blocks = Math.ceil(content_size / block);
  var content = new Uint8Array(content_size);
  var have = new Uint8Array(blocks);
  var have_count = 0;
  var waiting_reads = [];       // {offset, first, last (blocks), resolve}
  var in_flight = [];           // [first, last] block spans on their way
  var ranges = null;            // whether the host answers ranges; null until its first answer
  var stopped = null;           // the fault that stopped the book
  var header = null;            // {sizes, areas_crc}
  var checked = false;          // the whole file is here and checked

  function block_of(offset) { return Math.floor(offset / block); }

  function covered(first, last) {
    for (var b = first; b <= last; b++) if (!have[b]) return false;
    return true;
  }

  function mark(b) {
    if (have[b]) return;
    have[b] = 1;
    have_count++;
  }

  // Marks the blocks from `from` (a block's start) that bytes up to `upto`
  // complete.
  function fill(from, upto) {
    for (var b = block_of(from); b < blocks && Math.min((b + 1) * block, content_size) <= upto; b++) mark(b);
  }

  // Bytes of the file from `at`: copied where new, compared where known.
  function put(at, chunk) {
    var end = at + chunk.length;
    if (end > content_size) throw faults.length(end);
    for (var b = block_of(at); b * block < end; b++) {
      var s = Math.max(at, b * block), e = Math.min(end, (b + 1) * block);
      if (have[b]) {
        for (var i = s; i < e; i++)
          if (content[i] !== chunk[i - at]) throw damaged('differs');
      } else {
        content.set(chunk.subarray(s - at, e - at), s);
      }
    }
  }

  function settle() {
    waiting_reads = waiting_reads.filter(function (w) {
      if (!covered(w.first, w.last)) return true;
      w.resolve();
      return false;
    });
    tell();
  }

  function stop(e) {
    if (stopped || e === given_way) return;
    if (!e || !e.words) e = fault('A könyv hibával leállt (' + e + '). Töltse be újra az oldalt.',
                                  'The book stopped with an error (' + e + '). Reload the page.');
    stopped = e;
    halt(background);
    page.failed(e.words, e.damage);
  }

  function join(parts, n) {
    var all = new Uint8Array(n), at = 0;
    parts.forEach(function (p) { all.set(p, at); at += p.length; });
    return all;
  }

  // ---- the header ----------------------------------------------------------------------

  // The builder's header in the first block: magic, format version, the
  // size table's copy, the areas' CRC-32 and its own.
  var magic = 'LAPOZO BOOK\x1a', size_entries = 206, sizes_at = 24;
  var areas_crc_at = sizes_at + 4 * size_entries, self_crc_at = areas_crc_at + 4;
  var text_base = 38929, picture_base = 381474, first_picture_entry = 120;

  function u32(bytes, at) {
    return (bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24) >>> 0;
  }

  function read_header(bytes) {
    for (var i = 0; i < magic.length; i++)
      if (bytes[i] !== magic.charCodeAt(i)) throw damaged('header', ['nem „LAPOZO BOOK” kezdetű',
                                                                     'it does not begin "LAPOZO BOOK"']);
    var version = u32(bytes, 16), count = u32(bytes, 20);
    if (version !== 1) throw damaged('header', [version + '. változatú', 'format version ' + version]);
    if (count !== size_entries) throw damaged('header', [count + ' tételt számol', 'it counts ' + count + ' entries']);
    if (crc32(bytes, 0, self_crc_at) !== u32(bytes, self_crc_at))
      throw damaged('header', ['nem egyezik a saját ellenőrzőösszegével', 'it does not match its own checksum']);
    var sizes = [];
    for (var e = 0; e < size_entries; e++) sizes.push(u32(bytes, sizes_at + 4 * e));
    return { sizes: sizes, areas_crc: u32(bytes, areas_crc_at) };
  }

  // The end of the item that holds `offset` (0 when none does): a read of a
  // part of an item brings the rest of it along.
  function item_end(offset) {
    if (!header) return 0;
    var at = text_base;
    for (var e = 0; e < size_entries; e++) {
      if (e === first_picture_entry) at = picture_base;
      var next = at + header.sizes[e];
      if (offset >= at && offset < next) return next;
      at = next;
    }
    return 0;
  }

  var crc_table = null;
  function crc32(bytes, from, to) {
    if (!crc_table) {
      crc_table = new Int32Array(256);
      for (var n = 0; n < 256; n++) {
        var c = n;
        for (var k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
        crc_table[n] = c;
      }
    }
    var crc = -1;
    for (var i = from; i < to; i++) crc = crc_table[(crc ^ bytes[i]) & 0xFF] ^ (crc >>> 8);
    return (crc ^ -1) >>> 0;
  }

  // SHA-256 as hex: the browser's own where the page may use it (HTTPS and
  // this machine), else here.
  function sha256_hex(bytes) {
    var subtle = window.crypto && window.crypto.subtle;
    var digest = subtle ? subtle.digest('SHA-256', bytes).then(function (d) { return new Uint8Array(d); })
                        : Promise.resolve().then(function () { return sha256(bytes); });
    return digest.then(function (d) {
      return Array.prototype.map.call(d, function (b) { return (b < 16 ? '0' : '') + b.toString(16); }).join('');
    });
  }

  function sha256(bytes) {
    var k = new Uint32Array([
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
      0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
      0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
      0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
      0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
      0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
      0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
      0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2]);
    var h = new Uint32Array([
      0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19]);
    var n = bytes.length, padded = Math.ceil((n + 9) / 64) * 64;
    var tail = new Uint8Array(padded - Math.floor(n / 64) * 64);
    tail.set(bytes.subarray(Math.floor(n / 64) * 64));
    tail[n % 64] = 0x80;
    var bits = n * 8;
    for (var i = 0; i < 8; i++)
      tail[tail.length - 1 - i] = i < 4 ? (bits >>> (8 * i)) & 0xFF
                                        : Math.floor(bits / 0x100000000) >>> (8 * (i - 4)) & 0xFF;
    var w = new Uint32Array(64);
    function rotr(x, r) { return (x >>> r) | (x << (32 - r)); }
    function chunk(src, at) {
      for (var t = 0; t < 16; t++) w[t] = src[at + 4 * t] << 24 | src[at + 4 * t + 1] << 16 |
                                          src[at + 4 * t + 2] << 8 | src[at + 4 * t + 3];
      for (t = 16; t < 64; t++) {
        var s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >>> 3);
        var s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >>> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
      }
      var a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
      for (t = 0; t < 64; t++) {
        var t1 = (hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[t] + w[t]) | 0;
        var t2 = ((rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c))) | 0;
        hh = g; g = f; f = e; e = (d + t1) | 0; d = c; c = b; b = a; a = (t1 + t2) | 0;
      }
      h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
    }
    for (var at = 0; at + 64 <= n; at += 64) chunk(bytes, at);
    for (at = 0; at < tail.length; at += 64) chunk(tail, at);
    var out = new Uint8Array(32);
    for (i = 0; i < 8; i++) { out[4 * i] = h[i] >>> 24; out[4 * i + 1] = h[i] >>> 16;
                              out[4 * i + 2] = h[i] >>> 8; out[4 * i + 3] = h[i]; }
    return out;
  }

  // ---- the first answers ---------------------------------------------------------

  function early(what) {
    var e = site.early && site.early[what];
    if (site.early) site.early[what] = null;
    return e || null;
  }

  // A range answer must be the part asked for, of a file of the right length.
  function check_range(r, start, end) {
    if (r.status === 416) {
      // Asked beyond the end: the file is shorter than it must be.
      var m416 = /^bytes \*\/(\d+)$/.exec(r.headers.get('Content-Range') || '');
      throw m416 ? faults.length(Number(m416[1])) : faults.http(r);
    }
    check_answer(r);
    if (r.status !== 206) throw faults.http(r);
    var got = r.headers.get('Content-Range') || '';
    var m = /^bytes (\d+)-(\d+)\/(\d+|\*)$/.exec(got);
    if (m && m[3] !== '*' && Number(m[3]) !== content_size) throw faults.length(Number(m[3]));
    if (!m || Number(m[1]) !== start || Number(m[2]) !== end) throw faults.range(start + '-' + end, got);
  }

  // The length a plain answer gives for the whole file, 0 when it gives none.
  function plain_length(r) {
    var length = encoded(r) ? 0 : Number(r.headers.get('Content-Length')) || 0;
    if (length && length !== content_size) throw faults.length(length);
    return length;
  }

  // Bytes start..end of the file by one range request; resolves once had.
  function take_range(who, start, end, early_ask) {
    var asked = start + '-' + end;
    return persist(who, function () {
      var parts = [], count = 0, want = end - start + 1;
      var ask = { url: content_url, headers: { Range: 'bytes=' + asked }, what: who,
                  range: [start, end], early: early_ask };
      early_ask = null;
      var whole = false;
      return exchange(ask, function (r) {
        if (r.status === 200) {
          // The host knows no ranges: this is the whole file, uncompressed;
          // one plain request gets it compressed where the host has that.
          // Of the first answer only its start is read, to check the header.
          check_answer(r);
          if (plain_length(r)) length_known = true;
          ranges = false;
          whole = true;
          return start === 0;
        }
        check_range(r, start, end);
        ranges = true;
        return true;
      }, function (at, chunk) {
        count += chunk.length;
        if (count > want && !whole) throw faults.range(asked, 'more');
        parts.push(chunk);
        if (who === 'head') page.count('head', Math.min(count, want));
        if (whole && count >= want) return enough;
      }).then(function (got) {
        if (got < 0) return null;
        if (count < want) throw whole ? faults.length(count) : hitch('lost');  // a range cut short: asked again
        return join(parts, count).subarray(0, want);
      });
    });
  }

  var length_known = false;  // a host without ranges said the file's length

  // The first block: the host's range support, the file's length, type and
  // header, before the program starts.
  function open_content() {
    return take_range('head', 0, block - 1, early('head')).then(function (bytes) {
      header = read_header(bytes);
      put(0, bytes);
      mark(0);
    });
  }

  // The first screen's bytes from their own small file, compressed, asked
  // for together with the page. Without it (an older host's copy of the
  // site) they come by ranges like any other.
  function take_first_part() {
    var f = site.first;
    if (!f || !(f.at >= 0 && f.size > 0 && f.at % block === 0 && f.at + f.size <= content_size)) return;
    var span = [block_of(f.at), block_of(f.at + f.size - 1)];
    in_flight.push(span);
    var asked = early('first');
    persist('first', function () {
      var ask = { url: f.url, what: 'first', early: asked };
      asked = null;
      return exchange(ask, function (r) {
        check_answer(r);
        return true;
      }, function (at, chunk) {
        if (at + chunk.length > f.size) throw faults.http({ status: 200, statusText: 'too long' });
        put(f.at + at, chunk);
        fill(f.at, f.at + at + chunk.length);
        page.count('first', at + chunk.length);
        settle();
      }).then(function (got) {
        if (got !== f.size) throw faults.http({ status: 200, statusText: 'too short' });
      });
    }).then(null, function (e) {
      // Bytes that disagree with others stop the book; a part that cannot
      // be had is no loss.
      if (e && e.damage) stop(e);
    }).then(function () {
      in_flight.splice(in_flight.indexOf(span), 1);
      dispatch();
    });
  }

  // ---- the program's reads ---------------------------------------------------------------

  function on_the_way(b) {
    return in_flight.some(function (s) { return s[0] <= b && b <= s[1]; });
  }

  var ranges_running = 0;

  // Asks for what the waiting reads need and nothing on its way brings: a
  // range request beside the background download, from the first block not
  // had to the end of the item read (or the read's own end, if later).
  function dispatch() {
    if (stopped || ranges === null) return;
    waiting_reads.forEach(function (w) {
      if (!ranges) {
        if (!background) start_background();
        return;
      }
      var a = w.first;
      while (a <= w.last && (have[a] || on_the_way(a))) a++;
      if (a > w.last) return;
      var b = Math.max(w.last, block_of(Math.max(item_end(w.offset), 1) - 1));
      while (b > a && (have[b] || on_the_way(b))) b--;
      fetch_range(a, b);
    });
  }

  function fetch_range(a, b) {
    var span = [a, b], start = a * block, end = Math.min(content_size, (b + 1) * block) - 1;
    in_flight.push(span);
    ranges_running++;
    give_way();
    take_range('range', start, end, null).then(function (bytes) {
      if (!bytes) return;  // the host stopped answering ranges: the whole file brings it
      put(start, bytes);
      fill(start, end + 1);
    }).then(null, stop).then(function () {
      in_flight.splice(in_flight.indexOf(span), 1);
      ranges_running--;
      settle();
      dispatch();
      go_on();
    });
  }

  // Resolves once bytes offset .. offset + length - 1 are had.
  function bytes_ready(offset, length) {
    if (stopped) return new Promise(function () {});  // the book has stopped
    var first = block_of(offset), last = block_of(offset + Math.max(length, 1) - 1);
    if (covered(first, last)) return Promise.resolve();
    var done = new Promise(function (resolve) {
      waiting_reads.push({ offset: offset, first: first, last: last, resolve: resolve });
    });
    dispatch();
    tell();
    return done;
  }

  // ---- the whole file in the background ----------------------------------------------------

  // Where the host has ranges and the browser can unpack gzip, the file's
  // gzip twin comes as it is, by ranges, and is unpacked here: it gives way
  // to each read of the program (stopped, so the read has the link to
  // itself) and goes on from the byte it reached, never fetching one twice,
  // after a failure too. Otherwise one plain request brings the file,
  // compressed where the host offers it; it keeps its connection and only
  // waits while the program's reads are on their way.
  var background = null;       // the running download: {ask (its request now)}
  var background_wanted = false;
  var mode = null;             // 'packed' or 'plain'
  var packed = null;           // the unpacking: {at (packed bytes taken), out (file bytes), writer, done}
  var plain_waiters = [];      // the plain download's pieces held back for reads

  function start_background() {
    background_wanted = true;
    if (background || checked || stopped || ranges === null) return;
    if (!mode) {
      var controlled = navigator.serviceWorker && navigator.serviceWorker.controller;  // the kept copy is whole
      mode = ranges && site.packed && typeof DecompressionStream === 'function' && !controlled ? 'packed' : 'plain';
    }
    if (mode === 'packed') {
      if (!ranges_running) run_packed();
    } else {
      run_plain();
    }
  }

  function give_way() {
    if (mode === 'packed') halt(background);
  }

  function go_on() {
    if (ranges_running) return;
    var waiting = plain_waiters;
    plain_waiters = [];
    waiting.forEach(function (f) { f(); });
    if (background_wanted && !background) start_background();
  }

  // Bytes of the file from the background download at `at`.
  function take(at, chunk) {
    put(at, chunk);
    fill(block_of(at) * block, at + chunk.length);
    settle();
  }

  function unpacking() {
    var stream = new DecompressionStream('gzip');
    var p = { at: 0, out: 0, total: 0, writer: stream.writable.getWriter() };
    var reader = stream.readable.getReader();
    p.done = (function next() {
      return reader.read().then(function (r) {
        if (r.done || p !== packed) return;
        take(p.out, r.value);
        p.out += r.value.length;
        return next();
      });
    })().then(null, function (e) {
      if (p !== packed) return;
      p.broken = e && e.words ? e : damaged('packed');
      throw p.broken;
    });
    p.done.catch(function () {});  // the download waits on it and says
    p.writer.closed.catch(function () {});
    return p;
  }

  // One background download: `attempt(mine)` makes a try of it and names
  // its request in mine.ask; `failed(e)` takes what it fails with.
  function run_background(attempt, failed) {
    var mine = { ask: null };
    background = mine;
    persist('background', function () { return attempt(mine); }).then(function () {
      if (background === mine) background = null;
      whole_here();
    }, function (e) {
      if (background === mine) background = null;
      failed(e);
    });
  }

  function halt(download) {
    if (download && download.ask && download.ask.give_way) download.ask.give_way();
  }

  function run_packed() {
    if (!packed) packed = unpacking();
    run_background(function (mine) {
      if (ranges_running) return Promise.reject(given_way);
      var p = packed;
      var ask = mine.ask = { url: site.packed, headers: { Range: 'bytes=' + p.at + '-' },
                             what: 'packed', range: [p.at, null] };
      return exchange(ask, function (r) {
        check_answer(r);
        if (encoded(r)) throw { fall_back: true };  // the host unpacks it itself
        if (r.status === 206) {
          var m = /^bytes (\d+)-(\d+)\/(\d+)$/.exec(r.headers.get('Content-Range') || '');
          if (!m || Number(m[1]) !== p.at) throw faults.range(p.at + '-', r.headers.get('Content-Range'));
          p.total = Number(m[3]);
        } else if (p.at > 0) {
          // The whole again: unpacked from the start, compared where had.
          p = packed = unpacking();
          p.total = Number(r.headers.get('Content-Length')) || 0;
        } else {
          p.total = Number(r.headers.get('Content-Length')) || 0;
        }
        return true;
      }, function (at, chunk) {
        if (p.at === 0 && at === 0 && chunk[0] !== 0x1f) throw { fall_back: true };  // no gzip
        if (p.broken) throw p.broken;  // no use fetching the rest
        p.at += chunk.length;
        p.writer.write(chunk).catch(function () {});
      }).then(function () {
        if (p.total && p.at < p.total) throw hitch('lost');
        p.writer.close().catch(function () {});
        return p.done.then(function () {
          if (p.out !== content_size) throw faults.length(p.out);
        });
      });
    }, function (e) {
      if (e === given_way || stopped) return;  // it goes on once the reads are had
      if (e && (e.fall_back || (!e.damage && e.words))) {
        // No usable twin here (or one the host unpacks itself): the plain way.
        packed = null;
        mode = 'plain';
        start_background();
        return;
      }
      stop(e);
    });
  }

  function run_plain() {
    run_background(function (mine) {
      var ask = mine.ask = { url: content_url + '?whole', what: 'whole' };
      return exchange(ask, function (r) {
        check_answer(r);
        if (r.status !== 200) throw faults.http(r);
        plain_length(r);
        return true;
      }, function (at, chunk) {
        take(at, chunk);
        if (ranges_running) return new Promise(function (resolve) { plain_waiters.push(resolve); });
      }).then(function (got) {
        if (got !== content_size) throw faults.length(got);
      });
    }, stop);
  }

  // The whole file is here: checked against its header's checksum and the
  // hash its name carries before it is called complete and kept.
  var whole_waiters = [];
  function whole_here() {
    if (stopped || checked) return;
    if (have_count !== blocks) {
      stop(faults.length(content_size - (blocks - have_count) * block));
      return;
    }
    Promise.resolve().then(function () {
      var h = header || read_header(content.subarray(0, block));
      if (crc32(content, text_base, content_size) !== h.areas_crc) throw damaged('areas');
      if (!name_hash) return;
      return sha256_hex(content).then(function (hex) {
        if (hex.slice(0, 12) !== name_hash) throw damaged('name');
      });
    }).then(function () {
      if (stopped) return;
      checked = true;
      page.hooks.contentComplete = true;
      whole_waiters.forEach(function (f) { f(); });
      page.complete(content);
    }, stop);
  }

  // ---- the program's module ---------------------------------------------------------

  function load_program(info) {
    var asked = early('wasm');
    return persist('program', function () {
      var parts = [], n = 0;
      var ask = { url: site.wasm || 'lapozo.wasm', what: 'program', early: asked };
      asked = null;
      return exchange(ask, function (r) {
        check_answer(r, faults.program_http);
        return true;
      }, function (at, chunk) {
        parts.push(chunk);
        n += chunk.length;
        page.count('wasm', n);
      }).then(function () {
        return WebAssembly.instantiate(join(parts, n), info).catch(function (e) {
          throw faults.program_damaged(e && e.message ? e.message : String(e));
        });
      });
    });
  }

  // ---- called by shell.js ------------------------------------------------------------

  return {
    // page: {hooks, loading(), count(what, bytes), trouble(words or null),
    // failed(words, damaged), complete(bytes)}. Resolves once the program
    // may start on the content file.
    begin: function (p) {
      page = p;
      take_first_part();
      return open_content().then(function () {
        // A host without ranges that gave no length: the whole file first.
        if (ranges === false && !length_known) {
          start_background();
          return new Promise(function (resolve) { whole_waiters.push(resolve); });
        }
      }).then(function () {
        dispatch();
      }, function (e) {
        stop(e);
        throw e;
      });
    },

    // The module's instantiateWasm.
    program: function (info, receive) {
      load_program(info).then(function (r) { receive(r.instance, r.module); }, stop);
      return {};
    },

    // The rest of the file, once the first screen stands.
    background: start_background,

    // The program's reads: at once when the bytes are here (-1 when not),
    // or once they have come.
    here: function (offset, length, into) {
      if (offset < 0 || length <= 0 || offset >= content_size) return 0;
      length = Math.min(length, content_size - offset);
      if (!covered(block_of(offset), block_of(offset + length - 1))) return -1;
      HEAPU8.set(content.subarray(offset, offset + length), into);
      return length;
    },

    read: function (offset, length, into) {
      if (offset < 0 || length <= 0 || offset >= content_size) return Promise.resolve(0);
      length = Math.min(length, content_size - offset);
      return bytes_ready(offset, length).then(function () {
        HEAPU8.set(content.subarray(offset, offset + length), into);
        return length;
      });
    },

    // A copy of the file's bytes offset .. offset + length - 1 for the
    // page's own use (where the search's words stand on the screen), once
    // they are here.
    bytes: function (offset, length) {
      if (offset < 0 || length <= 0 || offset >= content_size) return Promise.resolve(new Uint8Array(0));
      length = Math.min(length, content_size - offset);
      return bytes_ready(offset, length).then(function () { return content.slice(offset, offset + length); });
    },

    stopped: function () { return !!stopped; },

    // The CRC-32 of bytes from .. to - 1 (zlib's, as PNG's chunks carry it).
    crc32: crc32,
  };
})();
