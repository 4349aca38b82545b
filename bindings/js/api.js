// The JavaScript API over the library's C API (morvi.h) compiled to
// WebAssembly. It runs after the loader (MorviWasm) and the wasm in base64
// (WASM_BASE64), in the scope make_package.py puts them in, and ends with the
// object `api` that the package exports.
//
// Strings cross as UTF-8; every place this API reports (MorviError.index and
// .length) is in the caller's units: UTF-16 units of a string given, bytes of
// a Uint8Array given. Nothing here converts, checks or words anything of its
// own: the words, the refusals and their accounts are the library's.

// What the API mirrors of the headers, all here: the numbers by which the
// library is asked for its struct layouts and for what its suggestions show
// (morvi_tools.h). The layouts themselves, the flags and the formats are asked
// of the library as it loads (askLibrary).
const ASK = {
  STRUCT_ERROR: 1, STRUCT_IN_BUFFER: 2, STRUCT_OUT_BUFFER: 3,
  FIELD_STATUS: 1, FIELD_OFFSET: 2, FIELD_LENGTH: 3, FIELD_VALUE: 4, FIELD_MESSAGE: 5,
  FIELD_DATA: 7, FIELD_SIZE: 8, FIELD_POS: 9,
  HELP_HEADING: 1, HELP_CAUTION: 2,
};

// The library's answers: flag values, the struct layouts of wasm32, the id of
// the format of files.
let ABI = null;

const OUT_ROOM = 1 << 16;  // bytes a stream writes in a step at first
const OUT_MAX = 1 << 25;   // and at most

let m = null;       // the loaded module
let scratch = 0;    // an error and four 32-bit cells, kept for the module's life

// ---- Loading ---------------------------------------------------------------

function wasmBytes() {
  const text = atob(WASM_BASE64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// Node and workers compile the wasm at once, so that the calls work as soon as
// the module is loaded; a browser's page must compile it asynchronously (it
// refuses to compile a large module on its main thread), so there the calls
// work once `ready` has resolved.
const mayCompileNow = typeof document === "undefined";

// Loads the module: resolves once its calls work (at once where the wasm
// compiles at once).
function start() {
  return new Promise((resolve, reject) => {
    const options = {
      instantiateWasm(imports, receive) {
        const bytes = wasmBytes();
        if (mayCompileNow) {
          receive(new WebAssembly.Instance(new WebAssembly.Module(bytes), imports));
        } else {
          WebAssembly.instantiate(bytes, imports).then((r) => receive(r.instance), reject);
        }
        return {};
      },
      print() {},
      printErr() {},
    };
    const started = () => {
      m = options;
      askLibrary();
      scratch = m._malloc(ABI.ERROR.size + 16);
      resolve();
    };
    const loading = MorviWasm(options);
    if (options.calledRun) started();
    else loading.then(started, reject);
  });
}

function askLibrary() {
  const cString = (text) => {
    const bytes = utf8.encode(text + "\0");
    const p = m._malloc(bytes.length);
    m.HEAPU8.set(bytes, p);
    return p;
  };
  const ask = (fn, text) => { const p = cString(text); try { return fn(p) >>> 0; } finally { m._free(p); } };
  const flag = (name) => ask(m._morvi_flag_from_name, name);
  const at = (struct, field) => m._morvi_struct_offset(struct, field) >>> 0;
  const buffer = (struct) => ({
    size: m._morvi_struct_size(struct) >>> 0, data: at(struct, ASK.FIELD_DATA),
    capacity: at(struct, ASK.FIELD_SIZE), pos: at(struct, ASK.FIELD_POS),
  });
  ABI = {
    FLAG_CHECKSUM: flag("checksum"),
    FLAG_TOLERANT: flag("tolerant"),
    FLAG_FINAL_LINE_BREAK: flag("final-line-break"),
    FLAG_READ_AGAIN: flag("read-again"),
    FLAG_CHECK_WORDS: flag("check-words"),
    ERROR: {
      size: m._morvi_struct_size(ASK.STRUCT_ERROR) >>> 0,
      status: at(ASK.STRUCT_ERROR, ASK.FIELD_STATUS), offset: at(ASK.STRUCT_ERROR, ASK.FIELD_OFFSET),
      length: at(ASK.STRUCT_ERROR, ASK.FIELD_LENGTH), value: at(ASK.STRUCT_ERROR, ASK.FIELD_VALUE),
      message: at(ASK.STRUCT_ERROR, ASK.FIELD_MESSAGE),
    },
    IN: buffer(ASK.STRUCT_IN_BUFFER),
    OUT: buffer(ASK.STRUCT_OUT_BUFFER),
    FORMAT_BYTES: ask(m._morvi_format_from_name, "file"),
    FORMAT_AUTO: ask(m._morvi_format_from_name, "auto"),
  };
}

// A failure to load is reported by every call.
let loadFailure = null;

function lib() {
  if (m) return m;
  throw new Error(loadFailure ? `morvi could not load its WebAssembly: ${loadFailure}`
    : "morvi is still loading: await morvi.ready before the first call");
}

// ---- Memory ----------------------------------------------------------------

const u32 = (p) => m.HEAPU32[p >>> 2];
const setU32 = (p, v) => { m.HEAPU32[p >>> 2] = v; };
const errorPtr = () => scratch;
const cell = (i) => scratch + ABI.ERROR.size + 4 * i;
const str = (p) => (p ? m.UTF8ToString(p) : "");

// Bytes copied into the module's memory, freed by the caller with m._free.
function copyIn(bytes) {
  const p = m._malloc(Math.max(1, bytes.length));
  m.HEAPU8.set(bytes, p);
  return p;
}

function withBytes(bytes, fn) {
  const p = copyIn(bytes);
  try {
    return fn(p, bytes.length);
  } finally {
    m._free(p);
  }
}

// ---- Text ------------------------------------------------------------------

const utf8 = new TextEncoder();
const fromUtf8 = new TextDecoder("utf-8", { fatal: true });
const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

// The UTF-8 of a string. A lone surrogate has no UTF-8 form; TextEncoder would
// put U+FFFD in its place, and the data would change unseen, so it is written
// as the three bytes a surrogate would take (not UTF-8), which the library
// refuses as it refuses any bytes that are not UTF-8, at that place.
function utf8Of(text) {
  if (!LONE_SURROGATE.test(text)) return utf8.encode(text);
  const out = [];
  for (const ch of text) {
    const c = ch.codePointAt(0);
    if (c < 0x80) out.push(c);
    else if (c < 0x800) out.push(0xC0 | (c >> 6), 0x80 | (c & 63));
    else if (c < 0x10000) out.push(0xE0 | (c >> 12), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63));
    else out.push(0xF0 | (c >> 18), 0x80 | ((c >> 12) & 63), 0x80 | ((c >> 6) & 63), 0x80 | (c & 63));
  }
  return Uint8Array.from(out);
}

// The UTF-16 units of text before the byte `offset` of its UTF-8 (utf8Of).
function unitsBefore(text, offset) {
  let bytes = 0, units = 0;
  for (const ch of text) {
    if (bytes >= offset) break;
    const c = ch.codePointAt(0);
    bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    units += ch.length;
  }
  return units;
}

// A caller's input: {bytes, text}, text being null for bytes given.
function inputOf(data, what) {
  if (typeof data === "string") return { bytes: utf8Of(data), text: data };
  if (data instanceof Uint8Array) return { bytes: data, text: null };
  if (data instanceof ArrayBuffer) return { bytes: new Uint8Array(data), text: null };
  if (ArrayBuffer.isView(data)) return { bytes: new Uint8Array(data.buffer, data.byteOffset, data.byteLength), text: null };
  throw new TypeError(`morvi: ${what} is a string or a Uint8Array`);
}

// ---- Errors ----------------------------------------------------------------

class MorviError extends Error {
  constructor(fields) {
    super(fields.message);
    this.name = "MorviError";
    Object.assign(this, fields);
  }
}

// WHERE, MESSAGE and DETAIL of the account's first line ("WHERE: MESSAGE:
// DETAIL", WHERE or DETAIL left out where there is none). WHERE names the input
// or the decoded data; the MESSAGE is the error's, or (a lat-long refused as
// text) another text of the library's that ends at the next ": ".
function partsOf(account, message) {
  let rest = account.split("\n")[0];
  let where = "";
  if (/^(input|decoded)\b/.test(rest) && !rest.startsWith(message)) {
    const at = rest.indexOf(": ");
    where = at < 0 ? rest : rest.slice(0, at);
    rest = at < 0 ? "" : rest.slice(at + 2);
  }
  if (rest && !rest.startsWith(message)) {
    const at = rest.indexOf(": ");
    message = at < 0 ? rest : rest.slice(0, at);
  }
  const detail = rest.startsWith(message + ": ") ? rest.slice(message.length + 2) : "";
  return { where, message: message || rest, detail };
}

// The error in the scratch struct, as a MorviError; text (the caller's string,
// or null) turns its byte offsets into UTF-16 units.
function errorOf(text, account) {
  const e = errorPtr();
  const code = m.HEAP32[(e + ABI.ERROR.status) >>> 2];
  const message = str(u32(e + ABI.ERROR.message));
  const offset = u32(e + ABI.ERROR.offset), length = u32(e + ABI.ERROR.length);
  const value = u32(e + ABI.ERROR.value) + u32(e + ABI.ERROR.value + 4) * 2 ** 32;
  account = account || message;
  const parts = partsOf(account, message);
  let index = offset, units = length;
  if (text !== null) {
    index = unitsBefore(text, offset);
    units = unitsBefore(text, offset + length) - index;
  }
  return new MorviError({
    message: parts.message, status: str(m._morvi_status_name(code)), code, detail: parts.detail,
    where: parts.where, account, index, length: units, value,
  });
}

// A buffer the library allocated, whose pointer is in cell 0: read and freed.
function takeText() {
  const p = u32(cell(0));
  if (!p) return "";
  const text = m.UTF8ToString(p);
  m._morvi_free(p);
  return text;
}

// ---- Formats ---------------------------------------------------------------

let formatTable = null;

// The library's formats, asked of it once: {id, name, label}.
function formats() {
  lib();
  if (!formatTable) {
    formatTable = [];
    for (let id = 1, n = m._morvi_format_count(); id <= n; ++id) {
      formatTable.push({ id, name: str(m._morvi_format_name(id)), label: str(m._morvi_format_label(id)) });
    }
  }
  return formatTable.map((f) => ({ ...f }));
}

// A format's id from its id, its name or its label, as the library reads them.
function formatId(format, fallback) {
  lib();
  if (format === undefined || format === null) {
    if (fallback === undefined) throw new TypeError("morvi: options.format is required for text");
    format = fallback;
  }
  if (typeof format === "number" && m._morvi_format_name(format)) return format;
  if (typeof format === "string") {
    const id = withBytes(utf8.encode(format + "\0"), (p) => m._morvi_format_from_name(p));
    if (id) return id;
  }
  throw new RangeError(`morvi: unknown format ${JSON.stringify(format)}; one of ${formats().map((f) => f.name).join(", ")}`);
}

const listOf = (options) => {
  const list = options.wordList;
  if (list === undefined || list === null) return 0;
  if (!(list instanceof WordList)) throw new TypeError("morvi: options.wordList is a WordList");
  return list.handle();
};

// options.checkWords (k) is passed as the library's check-words field holds
// it, k times its unit; the library refuses a k it does not make (1, 5, ...).
// A number that does not fit the field is no k at all.
function flagsOf(options, decoding) {
  let flags = options.checksum ? ABI.FLAG_CHECKSUM : 0;
  const k = options.checkWords === undefined || options.checkWords === null ? 0 : options.checkWords;
  if (!Number.isInteger(k) || k < 0 || k * ABI.FLAG_CHECK_WORDS >= ABI.FLAG_CHECK_WORDS * 8) {
    throw new RangeError(`morvi: options.checkWords is a number of check words, not ${JSON.stringify(k)}`);
  }
  flags |= k * ABI.FLAG_CHECK_WORDS;
  if (decoding && options.tolerant !== false) flags |= ABI.FLAG_TOLERANT;
  return flags;
}

// ---- Encode and decode -----------------------------------------------------

// data (the text of the format, or bytes) to a line of words.
function encode(data, options = {}) {
  lib();
  const { bytes, text } = inputOf(data, "data");
  const format = formatId(options.format, text === null ? ABI.FORMAT_BYTES : undefined);
  const flags = flagsOf(options, false), list = listOf(options);
  return withBytes(bytes, (p, n) => {
    setU32(cell(0), 0);
    if (m._morvi_encode_alloc(list, format, p, n, flags, cell(0), cell(1), errorPtr()) === 0) {
      const out = u32(cell(0)), size = u32(cell(1));
      const words = fromUtf8.decode(m.HEAPU8.subarray(out, out + size));
      m._morvi_free(out);
      return words;
    }
    setU32(cell(0), 0);
    m._morvi_encode_explain(list, format, p, n, flags, cell(0), 0, errorPtr());
    throw errorOf(text, takeText());
  });
}

// A line of words back to the text of the format (a string), or to the bytes
// of "file" (a Uint8Array); with format "auto", of the format the line's check
// words name.
function decode(words, options = {}) {
  return decodeWithFormat(words, options).data;
}

// The same, with the format the line says it was made in: {data, format}, the
// format ({id, name, label}) being null for a line without check words, which
// does not say it (and is read in the format asked).
function decodeWithFormat(words, options = {}) {
  lib();
  const { bytes, text } = inputOf(words, "words");
  const format = formatId(options.format, ABI.FORMAT_BYTES);
  const flags = flagsOf(options, true), list = listOf(options);
  const decoded = withBytes(bytes, (p, n) => {
    if (m._morvi_decode_alloc(list, format, p, n, flags, cell(0), cell(1), errorPtr()) !== 0) return null;
    const out = u32(cell(0)), size = u32(cell(1));
    const payload = m.HEAPU8.slice(out, out + size);
    m._morvi_free(out);
    m.HEAP32[cell(2) >>> 2] = 0;
    const said = m._morvi_decode_format(list, p, n, flags, cell(2), errorPtr()) === 0 ? m.HEAP32[cell(2) >>> 2] : 0;
    return { payload, said };
  });
  if (decoded === null) throw suggest(words, options).error || errorOf(text, "");
  const made = decoded.said ? formats().find((f) => f.id === decoded.said) || null : null;
  const id = made ? made.id : format;
  return { data: id === ABI.FORMAT_BYTES ? decoded.payload : fromUtf8.decode(decoded.payload), format: made };
}

// The format a line with check words says it was made in ({id, name, label}),
// or null for a line without check words; a line that does not verify is
// refused (a MorviError) as decode refuses it.
function formatOf(words, options = {}) {
  lib();
  const { bytes, text } = inputOf(words, "words");
  const flags = flagsOf(options, true), list = listOf(options);
  const said = withBytes(bytes, (p, n) => {
    m.HEAP32[cell(2) >>> 2] = 0;
    const status = m._morvi_decode_format(list, p, n, flags, cell(2), errorPtr());
    return { status, id: m.HEAP32[cell(2) >>> 2] };
  });
  if (said.status === 0) return formats().find((f) => f.id === said.id) || null;
  const error = errorOf(text, "");
  if (error.status === "MORVI_ERROR_FORMAT_NOT_TOLD") return null;
  throw suggest(words, { ...options, format: ABI.FORMAT_AUTO }).error || error;
}

// What may help with a line that does not decode: {error (a MorviError, or
// null when the line decodes), nearest (words near its first unknown token),
// lines ([{line, change, word, certain}]: corrected lines that verify, with
// the checksum or check words only; certain: the one line the check words
// allow), heading and caution (what a person is shown above and under those
// lines), checkWords (the check words of the line), unknownCount, wordCount,
// verifying (without check words: the lines that verify, shown or not) and
// unsettled (the CRC-8 cannot tell them apart: the lines are given only when
// all of them are)}.
function suggest(words, options = {}) {
  lib();
  const { bytes, text } = inputOf(words, "words");
  const format = formatId(options.format, ABI.FORMAT_BYTES);
  const flags = flagsOf(options, true), list = listOf(options);
  return withBytes(bytes, (p, n) => {
    setU32(cell(0), 0);
    const status = m._morvi_decode_suggest(list, format, p, n, flags, cell(0), errorPtr());
    return suggestionsOf(u32(cell(0)), status, text);
  });
}

// A handle of suggestions (0: none) as suggest() gives it, and freed; status is
// that of the words, whose error is in the scratch struct.
function suggestionsOf(help, status, text) {
  const result = { error: null, nearest: [], lines: [], heading: "", caution: "", checkWords: 0, unknownCount: 0, wordCount: 0,
    verifying: 0, unsettled: false };
  if (!help) {
    if (status !== 0) result.error = errorOf(text, "");
    return result;
  }
  try {
    if (status !== 0) result.error = errorOf(text, str(m._morvi_suggestions_explanation(help, 0)));
    for (let i = 0, k = m._morvi_suggestions_nearest_count(help); i < k; ++i) {
      result.nearest.push(str(m._morvi_suggestions_nearest(help, i, 0)));
    }
    for (let i = 0, k = m._morvi_suggestions_count(help); i < k; ++i) {
      result.lines.push({
        line: str(m._morvi_suggestions_line(help, i, 0)),
        change: str(m._morvi_suggestions_change(help, i, 0)),
        word: m._morvi_suggestions_word(help, i),
        certain: m._morvi_suggestions_certain(help, i) === 1,
      });
    }
    result.heading = str(m._morvi_suggestions_help(help, ASK.HELP_HEADING, 0));
    result.caution = str(m._morvi_suggestions_help(help, ASK.HELP_CAUTION, 0));
    result.checkWords = m._morvi_suggestions_check_words(help);
    result.unknownCount = m._morvi_suggestions_unknown_count(help);
    result.wordCount = m._morvi_suggestions_word_count(help);
    result.verifying = m._morvi_suggestions_verifying(help);
    result.unsettled = m._morvi_suggestions_unsettled(help) === 1;
  } finally {
    m._morvi_suggestions_free(help);
  }
  return result;
}

// Up to options.max (10) words of the list that start with letters.
function complete(letters, options = {}) {
  lib();
  const max = options.max === undefined ? 10 : options.max;
  const list = listOf(options);
  const slots = m._malloc(4 * Math.max(1, max));
  try {
    return withBytes(utf8Of(letters), (p, n) => {
      const found = [];
      if (m._morvi_complete(list, p, n, slots, max, cell(1), 0) === 0) {
        for (let i = 0, k = u32(cell(1)); i < k; ++i) found.push(str(m._morvi_word_list_word(list, u32(slots + 4 * i), 0)));
      }
      return found;
    });
  } finally {
    m._free(slots);
  }
}

// The CRC-8 the checksum carries, continued from crc over bytes.
function crc8(bytes, crc = 0) {
  lib();
  return withBytes(inputOf(bytes, "bytes").bytes, (p, n) => m._morvi_crc8(crc, p, n));
}

// ---- Word lists ------------------------------------------------------------

// Handles the library allocated, and the buffers kept with them (an object of
// pointers, which may change), are freed when their object is collected, or by
// free().
function freeAll(free, handle, buffers) {
  m[free](handle);
  if (buffers) for (const p of Object.values(buffers)) if (p) m._free(p);
}

const collected = typeof FinalizationRegistry === "function"
  ? new FinalizationRegistry(({ free, handle, buffers }) => { if (m) freeAll(free, handle, buffers); }) : null;

function owned(object, handle, free, buffers = null) {
  const token = {};
  object._handle = handle;
  object._token = token;
  if (collected) collected.register(object, { free, handle, buffers }, token);
}

function release(object, free, buffers = null) {
  if (!object._handle) return;
  if (collected) collected.unregister(object._token);
  freeAll(free, object._handle, buffers);
  object._handle = 0;
}

class WordList {
  // The list shipped with Morvi: WordList.shipped().
  static shipped() {
    lib();
    const list = Object.create(WordList.prototype);
    list._handle = 0;
    list._shipped = true;
    return list;
  }

  // A list from the bytes of a list file (UTF-16 LE with a byte-order mark,
  // or UTF-8), checked as the library checks it: a MorviError names the first
  // problem, its line in `value` and `where`.
  constructor(bytes) {
    lib();
    const data = inputOf(bytes, "a word list").bytes;
    this._shipped = false;
    withBytes(data, (p, n) => {
      if (m._morvi_word_list_load_memory(p, n, cell(0), errorPtr()) !== 0) {
        const problem = checkWordList(data).problems[0];
        throw problem ? new MorviError(problem) : errorOf(null, "");
      }
      owned(this, u32(cell(0)), "_morvi_word_list_free");
    });
  }

  handle() {
    if (!this._shipped && !this._handle) throw new Error("morvi: this word list was freed");
    return this._handle;
  }

  get size() { return m._morvi_word_list_count(this.handle()); }

  // The word for value (position) index, or undefined past the end.
  word(index) {
    const p = m._morvi_word_list_word(this.handle(), index, 0);
    return p ? m.UTF8ToString(p) : undefined;
  }

  words() {
    const all = [];
    for (let i = 0, n = this.size; i < n; ++i) all.push(this.word(i));
    return all;
  }

  // The bytes of a list file of these words, as the window reads them.
  fileBytes() {
    if (m._morvi_word_list_file_bytes(this.handle(), cell(0), cell(1), errorPtr()) !== 0) throw errorOf(null, "");
    const p = u32(cell(0));
    const bytes = m.HEAPU8.slice(p, p + u32(cell(1)));
    m._morvi_free(p);
    return bytes;
  }

  free() {
    if (!this._shipped) release(this, "_morvi_word_list_free");
  }
}

// Every problem of a list file: {problems: [{status, code, message, detail,
// where, line, value}], wordCount, form, wordsRead, uniquePrefixes}.
function checkWordList(bytes) {
  lib();
  const data = inputOf(bytes, "a word list").bytes;
  return withBytes(data, (p, n) => {
    if (m._morvi_word_list_check_memory(p, n, cell(0), errorPtr()) !== 0) throw errorOf(null, "");
    const check = u32(cell(0));
    try {
      const problems = [];
      for (let i = 0, k = m._morvi_list_check_problem_count(check); i < k; ++i) {
        const e = m._morvi_list_check_problem(check, i);
        const code = m.HEAP32[(e + ABI.ERROR.status) >>> 2];
        const line = m._morvi_list_check_line(check, i);
        const message = str(u32(e + ABI.ERROR.message));
        const detail = str(m._morvi_list_check_detail(check, i, 0));
        problems.push({
          message, status: str(m._morvi_status_name(code)), code, detail, where: line ? `line ${line}` : "",
          account: [line ? `line ${line}` : "", message, detail].filter(Boolean).join(": "),
          line, index: u32(e + ABI.ERROR.offset), length: u32(e + ABI.ERROR.length),
          value: u32(e + ABI.ERROR.value) + u32(e + ABI.ERROR.value + 4) * 2 ** 32,
        });
      }
      const unique = m._morvi_list_check_unique_prefixes(check, cell(1), cell(2)) === 1;
      return {
        problems,
        wordCount: m._morvi_list_check_word_count(check),
        form: str(m._morvi_list_check_form(check)),
        wordsRead: m._morvi_list_check_words_read(check) === 1,
        uniquePrefixes: unique ? { unique } : { unique, line: u32(cell(1)), otherLine: u32(cell(2)) },
      };
    } finally {
      m._morvi_list_check_free(check);
    }
  });
}

// ---- Streaming -------------------------------------------------------------

// A context of the library's streams over buffers kept in its memory; write()
// gives the output of one piece (a Uint8Array), end() the rest. A refusal is
// thrown as a MorviError whose index and length are bytes of the stream.
class Stream {
  constructor(encoding, options) {
    lib();
    this._encoding = encoding;
    const create = encoding ? m._morvi_stream_encoder_create : m._morvi_stream_decoder_create;
    if (create(listOf(options), cell(0), errorPtr()) !== 0) throw errorOf(null, "");
    this._free = encoding ? "_morvi_stream_encoder_free" : "_morvi_stream_decoder_free";
    this._b = { in: m._malloc(ABI.IN.size), out: m._malloc(ABI.OUT.size), outData: m._malloc(OUT_ROOM), inData: 0 };
    owned(this, u32(cell(0)), this._free, this._b);
    this._inRoom = 0;
    setU32(this._b.out + ABI.OUT.data, this._b.outData);
    setU32(this._b.out + ABI.OUT.capacity, OUT_ROOM);
    setU32(this._b.out + ABI.OUT.pos, 0);
  }

  _check(status) {
    if (status === 0) return;
    let account = "";
    if (!this._encoding) {
      setU32(cell(0), 0);
      const saved = m.HEAPU8.slice(errorPtr(), errorPtr() + ABI.ERROR.size);
      m._morvi_stream_decoder_explain(this._handle, cell(0), 0, 0);
      m.HEAPU8.set(saved, errorPtr());
      account = takeText();
    }
    throw errorOf(this._text ?? null, account);
  }

  _drain(parts) {
    const pos = u32(this._b.out + ABI.OUT.pos);
    if (pos) parts.push(m.HEAPU8.slice(this._b.outData, this._b.outData + pos));
    setU32(this._b.out + ABI.OUT.pos, 0);
  }

  _handleOrThrow() {
    if (!this._handle) throw new Error("morvi: this stream was freed");
    return this._handle;
  }

  write(chunk) {
    const handle = this._handleOrThrow();
    const bytes = inputOf(chunk, "a piece").bytes;
    if (bytes.length > this._inRoom) {
      if (this._b.inData) m._free(this._b.inData);
      this._inRoom = bytes.length;
      this._b.inData = m._malloc(this._inRoom);
    }
    m.HEAPU8.set(bytes, this._b.inData);
    setU32(this._b.in + ABI.IN.data, this._b.inData);
    setU32(this._b.in + ABI.IN.capacity, bytes.length);
    setU32(this._b.in + ABI.IN.pos, 0);
    const run = this._encoding ? m._morvi_stream_encode : m._morvi_stream_decode;
    const parts = [];
    for (;;) {
      this._check(run(handle, this._b.in, this._b.out, errorPtr()));
      this._drain(parts);
      if (u32(this._b.in + ABI.IN.pos) >= bytes.length) break;
      this._grow();
    }
    return join(parts);
  }

  // An output buffer too small for a piece is doubled (up to OUT_MAX), so that
  // pieces of one size take one step each.
  _grow() {
    const room = u32(this._b.out + ABI.OUT.capacity);
    if (room >= OUT_MAX) return;
    m._free(this._b.outData);
    this._b.outData = m._malloc(room * 2);
    setU32(this._b.out + ABI.OUT.data, this._b.outData);
    setU32(this._b.out + ABI.OUT.capacity, room * 2);
  }

  end() {
    const handle = this._handleOrThrow();
    const finish = this._encoding ? m._morvi_stream_encode_finish : m._morvi_stream_decode_finish;
    const parts = [];
    for (;;) {
      this._check(finish(handle, this._b.out, cell(3), errorPtr()));
      this._drain(parts);
      if (u32(cell(3)) === 0) break;
      this._grow();
    }
    return join(parts);
  }

  free() {
    if (!this._handle) return;
    release(this, this._free, this._b);
  }
}

function join(parts) {
  if (parts.length === 1) return parts[0];
  const all = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of parts) { all.set(p, at); at += p.length; }
  return all;
}

// Bytes (format "file"), or the digits of a radix format, to words, a piece at
// a time: options {format, checksum, size (bytes, or digits), crc (of the
// payload, with the checksum; scanText gives digits and crc of a text),
// wordList}.
class Encoder extends Stream {
  constructor(options = {}) {
    super(true, options);
    const format = formatId(options.format, ABI.FORMAT_BYTES);
    const size = BigInt(options.size === undefined ? 0 : options.size);
    this._check(m._morvi_stream_encoder_begin_format(this._handle, format, flagsOf(options, false),
      Number(size & 0xFFFFFFFFn), Number(size >> 32n), (options.crc || 0) & 0xFF, errorPtr()));
  }
}

// Words to bytes (format "file") or to the text of any format, a piece at a
// time, by the exact rules: options {format, checksum, finalLineBreak (one
// line break after the last word is no part of it, as in a file), wordList,
// readAgain (words the exact rules refuse are read again whole by the library,
// tolerantly unless options.tolerant is false, while the text and the output
// are at most 16 MiB: nothing comes out before end(), whose refusal is then
// that of decode() and suggest() gives its suggestions), text (the string
// whose UTF-8 is written, when there is one: a refusal's index and length are
// then in its units, as decode gives them)}.
class Decoder extends Stream {
  constructor(options = {}) {
    super(false, options);
    const format = formatId(options.format, ABI.FORMAT_BYTES);
    let flags = flagsOf(options, !!options.readAgain);
    if (options.readAgain) flags |= ABI.FLAG_READ_AGAIN;
    if (options.finalLineBreak) flags |= ABI.FLAG_FINAL_LINE_BREAK;
    this._text = typeof options.text === "string" ? options.text : null;
    this._check(m._morvi_stream_decoder_begin_format(this._handle, format, flags, errorPtr()));
  }

  // After end() refused words read again: what suggest() gives for them, its
  // error being that refusal; null when the words were not read again (too
  // long, or no readAgain).
  suggest() {
    const handle = this._handleOrThrow();
    setU32(cell(0), 0);
    if (m._morvi_stream_decoder_suggest(handle, cell(0), errorPtr()) !== 0) return null;
    const help = u32(cell(0));
    // The refusal itself, as end() threw it.
    setU32(cell(1), 0);
    m._morvi_stream_decode_finish(handle, this._b.out, cell(1), errorPtr());
    return suggestionsOf(help, m.HEAP32[(errorPtr() + ABI.ERROR.status) >>> 2], this._text);
  }

  // How many words the stream has read.
  get wordCount() { return m._morvi_stream_decoder_word_count(this._handleOrThrow()) >>> 0; }
}

// The digits and the CRC-8 of a radix format's text, read a piece at a time,
// for an Encoder: write(piece), then end() gives {digits, crc}.
class TextScanner {
  constructor(format) {
    lib();
    if (m._morvi_text_scanner_create(formatId(format), cell(0), errorPtr()) !== 0) throw errorOf(null, "");
    owned(this, u32(cell(0)), "_morvi_text_scanner_free");
  }

  _refused() {
    const saved = m.HEAPU8.slice(errorPtr(), errorPtr() + ABI.ERROR.size);
    setU32(cell(0), 0);
    m._morvi_text_scan_explain(this._handle, cell(0), 0, 0);
    m.HEAPU8.set(saved, errorPtr());
    return errorOf(null, takeText());
  }

  write(chunk) {
    const bytes = inputOf(chunk, "a piece").bytes;
    withBytes(bytes, (p, n) => {
      if (m._morvi_text_scan(this._handle, p, n, errorPtr()) !== 0) throw this._refused();
    });
  }

  end() {
    const digits = m._malloc(8);
    try {
      if (m._morvi_text_scan_finish(this._handle, digits, cell(1), errorPtr()) !== 0) throw this._refused();
      return { digits: u32(digits) + u32(digits + 4) * 2 ** 32, crc: m.HEAPU8[cell(1)] };
    } finally {
      m._free(digits);
    }
  }

  free() { release(this, "_morvi_text_scanner_free"); }
}

// ---- The rest --------------------------------------------------------------

const version = () => str(lib()._morvi_version_string());
const statusName = (code) => str(lib()._morvi_status_name(code));
const statusMessage = (code) => str(lib()._morvi_status_message(code));

const ready = start().then(() => api, (e) => { loadFailure = e; throw e; });
ready.catch(() => {});
const api = { ready, VERSION, version, encode, decode, decodeWithFormat, formatOf, suggest, complete, crc8, formats, statusName, statusMessage, WordList, checkWordList, Encoder, Decoder, TextScanner, MorviError };
