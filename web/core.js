// A thin layer over the library's C API (morvi.h), compiled to WebAssembly:
// the page and its worker call these and never convert anything themselves,
// nor word a refusal: its account ("WHERE: MESSAGE: DETAIL" lines) is the
// library's. Text crosses as UTF-8; offsets in errors are bytes of that UTF-8.
"use strict";

function morviLayer(m) {
  const utf8 = new TextEncoder();
  const fromUtf8 = new TextDecoder("utf-8");
  // What the layer mirrors of morvi.h, all here: the flag values, and struct
  // morvi_error in wasm32 (status, offset, length, (pad), value (64-bit),
  // message, (pad), then its reserved room of four 64-bit fields). The library
  // has no call that gives them yet.
  const FLAG_CHECKSUM = 0x1, FLAG_TOLERANT = 0x2, FLAG_FINAL_LINE_BREAK = 0x100;
  const FORMAT_BYTES = 7;
  const ERROR_SIZE = 64;
  const heap = () => m.HEAPU8;
  const u32 = (p) => m.HEAPU32[p >>> 2];
  const setU32 = (p, v) => { m.HEAPU32[p >>> 2] = v; };

  // Scratch cells kept for the life of the module: an error, two size_t out
  // values and one pointer out value.
  const err = m._malloc(ERROR_SIZE);
  const cell = m._malloc(16);

  function readError() {
    const status = m.HEAP32[err >>> 2];
    return {
      status,
      name: m.UTF8ToString(m._morvi_status_name(status)),
      offset: u32(err + 4),
      length: u32(err + 8),
      value: u32(err + 16) + u32(err + 20) * 2 ** 32,
      message: m.UTF8ToString(u32(err + 24)),
    };
  }

  function copyIn(bytes) {
    const p = m._malloc(Math.max(1, bytes.length));
    heap().set(bytes, p);
    return p;
  }

  const toBytes = (input) => (typeof input === "string" ? utf8.encode(input) : input);

  function runAlloc(fn, format, input, flags) {
    const bytes = toBytes(input);
    const p = copyIn(bytes);
    const status = fn(0, format, p, bytes.length, flags, cell, cell + 4, err);
    m._free(p);
    if (status !== 0) return { ok: false, error: readError() };
    const out = u32(cell), size = u32(cell + 4);
    const result = heap().slice(out, out + size);
    m._morvi_free(out);
    return { ok: true, bytes: result };
  }

  function str(ptr) { return ptr ? m.UTF8ToString(ptr) : ""; }

  // A buffer of text the library allocated (pointer in the cell), read and freed.
  function takeText() {
    const p = u32(cell);
    if (!p) return "";
    const text = m.UTF8ToString(p);
    m._morvi_free(p);
    return text;
  }

  function explainEncoding(format, bytes, checksum) {
    const p = copyIn(bytes);
    setU32(cell, 0);
    m._morvi_encode_explain(0, format, p, bytes.length, layer.flags(checksum), cell, 0, err);
    m._free(p);
    return takeText();
  }

  const layer = {
    FLAG_CHECKSUM, FLAG_TOLERANT,
    version: () => m.UTF8ToString(m._morvi_version_string()),
    formatLabel: (format) => str(m._morvi_format_label(format)),
    flags: (checksum) => (checksum ? FLAG_CHECKSUM : 0),

    // Payload (text of the format, or bytes) to words: {ok, words} or
    // {ok: false, error, account}, the account being the library's.
    encode(format, input, checksum) {
      const bytes = toBytes(input);
      const r = runAlloc(m._morvi_encode_alloc, format, bytes, layer.flags(checksum));
      if (r.ok) r.words = fromUtf8.decode(r.bytes);
      else r.account = explainEncoding(format, bytes, checksum) || r.error.message;
      return r;
    },

    // Words, read as people type them, to the payload: {ok, bytes} or {ok: false, error}
    // (suggest() gives the account of the refusal).
    decode(format, words, checksum) {
      return runAlloc(m._morvi_decode_alloc, format, words, layer.flags(checksum) | FLAG_TOLERANT);
    },

    // The decode's error, its account, the nearest words to the first unknown
    // token and the corrected lines that verify.
    suggest(format, words, checksum) {
      const bytes = toBytes(words);
      const p = copyIn(bytes);
      const status = m._morvi_decode_suggest(0, format, p, bytes.length,
        layer.flags(checksum) | FLAG_TOLERANT, cell, err);
      m._free(p);
      const result = { ok: status === 0, error: readError(), account: "", nearest: [], lines: [] };
      const help = u32(cell);
      if (!help) {
        result.account = result.error.message;
        return result;
      }
      result.account = str(m._morvi_suggestions_explanation(help, 0)) || result.error.message;
      for (let i = 0, n = m._morvi_suggestions_nearest_count(help); i < n; ++i)
        result.nearest.push(str(m._morvi_suggestions_nearest(help, i, 0)));
      for (let i = 0, n = m._morvi_suggestions_count(help); i < n; ++i)
        result.lines.push({
          line: str(m._morvi_suggestions_line(help, i, 0)),
          change: str(m._morvi_suggestions_change(help, i, 0)),
          word: m._morvi_suggestions_word(help, i),
        });
      m._morvi_suggestions_free(help);
      return result;
    },

    // The first token of a line typed as words that names no word, as the
    // library reads it ({offset, length} in bytes of the UTF-8), or null when
    // every token names one.
    firstUnknown(words) {
      const bytes = toBytes(words);
      const p = copyIn(bytes);
      setU32(cell, 0);
      m._morvi_decode_suggest(0, FORMAT_BYTES, p, bytes.length, FLAG_TOLERANT, cell, err);
      m._free(p);
      const error = readError();
      if (u32(cell)) m._morvi_suggestions_free(u32(cell));
      return error.name === "MORVI_ERROR_UNKNOWN_WORD" ? { offset: error.offset, length: error.length } : null;
    },

    // Up to max words that start with letters, in the window's order.
    complete(letters, max) {
      const bytes = utf8.encode(letters);
      const p = copyIn(bytes);
      const slots = m._malloc(4 * Math.max(1, max));
      const words = [];
      if (m._morvi_complete(0, p, bytes.length, slots, max, cell, 0) === 0)
        for (let i = 0, n = u32(cell); i < n; ++i) words.push(str(m._morvi_word_list_word(0, u32(slots + 4 * i), 0)));
      m._free(slots);
      m._free(p);
      return words;
    },

    crc8(crc, bytes) {
      const p = copyIn(bytes);
      const r = m._morvi_crc8(crc, p, bytes.length);
      m._free(p);
      return r;
    },

    // A streaming context over reused buffers: bytes to words (encoder) or
    // words to bytes (decoder), a piece at a time. step() gives back the output
    // of one piece; finish() the rest, or throws the stream's error.
    stream(encoding, outRoom) {
      const ctx = m._malloc(4);
      const create = encoding ? m._morvi_stream_encoder_create : m._morvi_stream_decoder_create;
      if (create(0, ctx, err) !== 0) throw readError();
      const handle = u32(ctx);
      m._free(ctx);
      const inBuf = m._malloc(12), outBuf = m._malloc(12);
      let inRoom = 0, inData = 0;
      const outData = m._malloc(outRoom);
      const run = encoding ? m._morvi_stream_encode : m._morvi_stream_decode;
      const end = encoding ? m._morvi_stream_encode_finish : m._morvi_stream_decode_finish;
      function drain(parts) {
        const pos = u32(outBuf + 8);
        if (pos) parts.push(heap().slice(outData, outData + pos));
        setU32(outBuf + 8, 0);
      }
      // A refusal carries the library's account of it.
      function check(status) {
        if (status === 0) return;
        const error = readError();
        setU32(cell, 0);
        if (!encoding) m._morvi_stream_decoder_explain(handle, cell, 0, 0);
        error.account = takeText() || error.message;
        throw error;
      }
      return {
        begin(checksum, size, crc) {
          setU32(outBuf, outData); setU32(outBuf + 4, outRoom); setU32(outBuf + 8, 0);
          check(encoding ? m._morvi_stream_encoder_begin(handle, layer.flags(checksum), size, 0, crc, err)
                         : m._morvi_stream_decoder_begin(handle, layer.flags(checksum) | FLAG_FINAL_LINE_BREAK, err));
        },
        step(bytes) {
          if (bytes.length > inRoom) {
            if (inData) m._free(inData);
            inRoom = bytes.length;
            inData = m._malloc(inRoom);
          }
          heap().set(bytes, inData);
          setU32(inBuf, inData); setU32(inBuf + 4, bytes.length); setU32(inBuf + 8, 0);
          const parts = [];
          while (u32(inBuf + 8) < bytes.length) {
            check(run(handle, inBuf, outBuf, err));
            drain(parts);
          }
          return parts;
        },
        finish() {
          const parts = [];
          do {
            check(end(handle, outBuf, cell, err));
            drain(parts);
          } while (u32(cell) !== 0);
          return parts;
        },
      };
    },
  };
  return layer;
}
