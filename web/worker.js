// The page's worker: long jobs (files, large inputs) away from the page, a
// piece at a time through the library's streams, with progress. Made from the
// module's text and this one in a blob, so that it works from a file on disk;
// the module compiles its wasm at once here, as workers may.
"use strict";

const PIECE = 1 << 20;        // bytes read at a time
const FILE = 7;               // the format of files, as the page's list gives it

function progress(done, total) { postMessage({ type: "progress", done, total }); }

async function piecesOf(blob, each) {
  for (let at = 0; at < blob.size; at += PIECE) {
    const end = Math.min(blob.size, at + PIECE);
    each(new Uint8Array(await blob.slice(at, end).arrayBuffer()), end);
  }
}

// Bytes to words: the checksum comes first in the words, so a checksummed
// payload is read twice, once for its CRC-8.
async function encodeBytes(blob, checksum) {
  let crc = 0;
  const passes = checksum ? 2 : 1;
  if (checksum) await piecesOf(blob, (piece, end) => { crc = morvi.crc8(piece, crc); progress(end, blob.size * passes); });
  const stream = new morvi.Encoder({ checksum, size: blob.size, crc });
  try {
    const parts = [];
    await piecesOf(blob, (piece, end) => {
      parts.push(stream.write(piece));
      progress(blob.size * (passes - 1) + end, blob.size * passes);
    });
    parts.push(stream.end());
    return { type: "words", blob: new Blob(parts, { type: "text/plain" }) };
  } finally {
    stream.free();
  }
}

// Words to bytes by the exact rules of a stream (one final line break dropped);
// words a stream refuses are read again whole by the library, as typed, when
// they are few enough, so that a file of words gets the reading and the account
// that typed ones get (and that morvi gives a file of words), and a line with
// check words, which no stream reads, is read; larger ones keep the stream's
// account. Typed text goes in as the string it is (in pieces that keep its
// characters whole), so that the refusal is placed in its units.
async function decodeBytes(blob, checksum, text) {
  const stream = new morvi.Decoder({ checksum, finalLineBreak: true, readAgain: true, text: text ?? undefined });
  try {
    const parts = [];
    if (text == null) {
      await piecesOf(blob, (piece, end) => { parts.push(stream.write(piece)); progress(end, blob.size); });
    } else {
      for (let at = 0; at < text.length;) {
        let end = Math.min(text.length, at + PIECE);
        if (end < text.length && /[\uD800-\uDBFF]/.test(text[end - 1])) end -= 1;
        parts.push(stream.write(text.slice(at, end)));
        progress(end, text.length);
        at = end;
      }
    }
    parts.push(stream.end());
    return { type: "bytes", blob: new Blob(parts, { type: "application/octet-stream" }) };
  } finally {
    stream.free();
  }
}

// The whole input at once (the typed text when there is one, so that a
// refusal is placed in its units); options {checksum, checkWords}. A decode
// gives the format the line was read in (with "auto", the one its check words
// name).
function whole(op, format, input, options) {
  if (op === "encode") {
    return { type: "words", blob: new Blob([morvi.encode(input, { format, ...options })], { type: "text/plain" }) };
  }
  const { data, format: made } = morvi.decodeWithFormat(input, { format, ...options });
  return { type: "bytes", blob: new Blob([data]), format: made ? made.id : format };
}

onmessage = async (event) => {
  const job = event.data;
  try {
    let result;
    const options = { checksum: job.checksum, checkWords: job.checkWords };
    // Streams carry no check words: a line with them is made and read whole
    // (it is short: the library holds it to about a thousand words).
    if (job.format === FILE && !(job.op === "encode" && job.checkWords)) {
      result = job.op === "encode" ? await encodeBytes(job.blob, job.checksum) : await decodeBytes(job.blob, job.checksum, job.text);
    } else {
      result = whole(job.op, job.format, job.text ?? new Uint8Array(await job.blob.arrayBuffer()), options);
    }
    postMessage(result);
  } catch (error) {
    // A MorviError crosses as its fields; anything else as a text.
    const known = error instanceof morvi.MorviError;
    postMessage({ type: "error", error: known ? { ...error, message: error.message }
      : { status: "", message: String(error), account: String(error), index: 0, length: 0 } });
  }
};
