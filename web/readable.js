// SPDX-License-Identifier: MIT
// The book's saved files in forms a phone or any computer shows today, run
// inside the compiled module before shell.js: a saved article (LM#03N.txt,
// the book's own encoding, CR LF) as UTF-8 text exactly as `lapozo-book
// text` writes it (builder/inspect.cpp's export writer), and a saved picture
// (LM#03N.pcx) as a PNG of the same pixels and palette as `lapozo-book
// picture` makes (its strict reading of the PCX included). The characters
// of the book's bytes come from the program (web_glyph_utf8).
var Readable = (function () {
  'use strict';

  var glyphs = null;
  function glyph(b) {
    if (!glyphs) {
      glyphs = [];
      for (var i = 0; i < 256; i++) glyphs.push(UTF8ToString(_web_glyph_utf8(i)));
    }
    return glyphs[b];
  }

  // The bytes that steer the reader (platform/encoding.h).
  var end_of_file = 0x1A, page_end = 0xEF, mark_on = 0xF4, mark_off = 0xF5, picture = 0xFA;

  // A saved article as UTF-8: a line end for CR LF, CR or LF, a form feed
  // for a page's end, '*' around marked words ('*' and '\' themselves
  // escaped), "{picture X}" for an inline picture, three spaces for a tab,
  // spaces at a line's end left out, and the last line ended.
  function text(bytes) {
    var out = '', spaces = 0, content = false, after_cr = false, in_picture = false;
    function put(s) {
      for (var k = 0; k < s.length; k++) {
        var c = s[k];
        if (c === ' ') {
          spaces++;
          continue;
        }
        if (spaces) {
          out += ' '.repeat(spaces);
          spaces = 0;
        }
        out += c;
        content = true;
      }
    }
    function end_line(end) {
      spaces = 0;
      content = false;
      out += end;
    }
    for (var i = 0; i < bytes.length; i++) {
      var b = bytes[i];
      if (in_picture) {
        // The byte after an inline picture's is its index, whatever it is.
        in_picture = false;
        put('{picture ');
        put(glyph(b));
        put('}');
        continue;
      }
      if (after_cr) {
        after_cr = false;
        if (b === 0x0A) continue;
      }
      if (b === 0x0D || b === 0x0A) {
        after_cr = b === 0x0D;
        end_line('\n');
      } else if (b === page_end) {
        end_line('\f');
      } else if (b === mark_on || b === mark_off) {
        put('*');
      } else if (b === picture) {
        in_picture = true;
      } else if (b === 0x2A) {
        put('\\*');
      } else if (b === 0x5C) {
        put('\\\\');
      } else if (b === 0x09) {
        put('   ');  // the reader moves on by three characters' width
      } else if (b === end_of_file) {
        // not drawn by the reader
      } else if (b === 0x00) {
        put(' ');
      } else {
        put(glyph(b));
      }
    }
    // A picture byte that ends the file has no index: it is drawn as it is.
    if (in_picture) put(glyph(picture));
    if (content) end_line('\n');
    return new TextEncoder().encode(out);
  }

  // ---- pictures --------------------------------------------------------------

  var header_size = 128, palette_size = 769;

  function u16(d, at) { return d[at] | (d[at + 1] << 8); }

  // A picture item read as strictly as the builder reads one: {width,
  // height, pixels (width x height), palette (768)}, or {fault, at}.
  function read_pcx(d) {
    var bad = function (at, what) { return { fault: what, at: at }; };
    if (d.length < header_size + palette_size) return bad(0, 'only ' + d.length + ' bytes, too short for a picture');
    var fixed = [[0, 1, 10, 'manufacturer'], [1, 1, 5, 'version'], [2, 1, 1, 'encoding'], [3, 1, 8, 'bits per pixel'],
                 [4, 2, 0, 'x minimum'], [6, 2, 0, 'y minimum'], [64, 1, 0, 'reserved byte'],
                 [65, 1, 1, 'colour planes'],
                 [68, 2, 1, 'palette type']];
    for (var f = 0; f < fixed.length; f++) {
      var at = fixed[f][0], v = fixed[f][1] === 1 ? d[at] : u16(d, at);
      if (v !== fixed[f][2]) return bad(at, fixed[f][3] + ' is ' + v + ', not ' + fixed[f][2]);
    }
    var width = u16(d, 8) + 1, height = u16(d, 10) + 1, bpl = u16(d, 66);
    if (width > 640 || height > 480) return bad(8, width + 'x' + height + ' is larger than the screen');
    if (bpl !== ((width + 1) & ~1)) return bad(66, 'bytes per line ' + bpl + ' for a width of ' + width);
    var marker = d.length - palette_size;
    if (d[marker] !== 0x0C) return bad(marker, 'no palette marker 0x0C before the palette');
    var lines = new Uint8Array(bpl * height), total = lines.length, i = header_size, px = 0;
    while (px < total) {
      if (i >= marker) return bad(i, 'pixel data end after ' + px + ' of ' + total + ' pixels');
      var c = d[i];
      if (c >= 0xC0) {
        var n = c & 0x3F;
        if (n === 0) return bad(i, 'a run of zero pixels');
        if (i + 1 >= marker) return bad(i, 'a run without its value');
        if (px % bpl + n > bpl) return bad(i, 'a run crosses the end of line ' + Math.floor(px / bpl));
        lines.fill(d[i + 1], px, px + n);
        px += n;
        i += 2;
      } else {
        lines[px++] = c;
        i++;
      }
    }
    if (i !== marker) return bad(i, (marker - i) + ' bytes after the pixel data');
    // The picture without its pad column.
    var pixels = new Uint8Array(width * height);
    for (var y = 0; y < height; y++) pixels.set(lines.subarray(y * bpl, y * bpl + width), y * width);
    return { width: width, height: height, pixels: pixels, palette: d.slice(marker + 1) };
  }

  function adler32(bytes) {
    var a = 1, b = 0;
    for (var i = 0; i < bytes.length; i += 4096) {
      var end = Math.min(bytes.length, i + 4096);
      for (var k = i; k < end; k++) {
        a += bytes[k];
        b += a;
      }
      a %= 65521;
      b %= 65521;
    }
    return ((b << 16) | a) >>> 0;
  }

  // zlib's form of the bytes: by the browser's own compressor where it has
  // one, else in stored blocks (larger, and as valid).
  function zlib(bytes) {
    if (typeof CompressionStream === 'function') {
      try {
        var stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
        return new Response(stream).arrayBuffer().then(function (b) { return new Uint8Array(b); });
      } catch (e) {
        // stored blocks below
      }
    }
    var blocks = Math.max(1, Math.ceil(bytes.length / 65535));
    var out = new Uint8Array(2 + bytes.length + 5 * blocks + 4), at = 0;
    out[at++] = 0x78;
    out[at++] = 0x01;
    for (var k = 0; k < blocks; k++) {
      var piece = bytes.subarray(k * 65535, Math.min(bytes.length, (k + 1) * 65535));
      out[at++] = k === blocks - 1 ? 1 : 0;
      out[at++] = piece.length & 0xFF;
      out[at++] = piece.length >> 8;
      out[at++] = ~piece.length & 0xFF;
      out[at++] = (~piece.length >> 8) & 0xFF;
      out.set(piece, at);
      at += piece.length;
    }
    var adler = adler32(bytes);
    out[at++] = adler >>> 24;
    out[at++] = (adler >>> 16) & 0xFF;
    out[at++] = (adler >>> 8) & 0xFF;
    out[at++] = adler & 0xFF;
    return Promise.resolve(out);
  }

  function chunk(type, data) {
    var out = new Uint8Array(12 + data.length), view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    for (var i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
    out.set(data, 8);
    view.setUint32(8 + data.length, Network.crc32(out, 4, 8 + data.length));
    return out;
  }

  // A saved picture as a paletted PNG of 8 bits a pixel, unfiltered rows,
  // its 256 colours as the file holds them. Resolves to the bytes, or
  // rejects with the fault and its offset where the file is no sound picture.
  function png(bytes) {
    var p = read_pcx(bytes);
    if (p.fault) return Promise.reject(new Error('offset ' + p.at + ': ' + p.fault));
    var rows = new Uint8Array((p.width + 1) * p.height);
    for (var y = 0; y < p.height; y++)
      rows.set(p.pixels.subarray(y * p.width, (y + 1) * p.width), y * (p.width + 1) + 1);
    return zlib(rows).then(function (packed) {
      var head = new Uint8Array(13), view = new DataView(head.buffer);
      view.setUint32(0, p.width);
      view.setUint32(4, p.height);
      head[8] = 8;   // bits a pixel
      head[9] = 3;   // paletted
      var parts = [new Uint8Array([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]), chunk('IHDR', head),
                   chunk('PLTE', p.palette), chunk('IDAT', packed), chunk('IEND', new Uint8Array(0))];
      var n = parts.reduce(function (s, x) { return s + x.length; }, 0), out = new Uint8Array(n), at = 0;
      parts.forEach(function (x) { out.set(x, at); at += x.length; });
      return out;
    });
  }

  return { text: text, png: png };
})();
