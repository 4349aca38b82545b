// The page's worker: long jobs (files, large inputs) away from the page, a
// piece at a time through the library's streams, with progress. Made from the
// core's text and this one in a blob, so that it works from a file on disk.
"use strict";

const PIECE = 1 << 20;        // bytes read at a time
const RETRY_LIMIT = 4 << 20;  // words up to this size are read again as typed when the stream refuses them
const FORMAT_BYTES = 7;
let layer = null;
let ready = null;  // the module, made from the wasm bytes the page sends first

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
  if (checksum) await piecesOf(blob, (piece, end) => { crc = layer.crc8(crc, piece); progress(end, blob.size * passes); });
  const stream = layer.stream(true, 8 * PIECE);
  stream.begin(checksum, blob.size, crc);
  const parts = [];
  await piecesOf(blob, (piece, end) => {
    parts.push(...stream.step(piece));
    progress(blob.size * (passes - 1) + end, blob.size * passes);
  });
  parts.push(...stream.finish());
  return { type: "words", blob: new Blob(parts, { type: "text/plain" }) };
}

const isStatus = (e) => e !== null && typeof e === "object" && "status" in e;
const isBlank = (b) => b === 0x20 || b === 0x09 || b === 0x0a || b === 0x0d;

// Words to bytes by the exact rules of a stream (blanks at the end dropped);
// words a stream refuses are read as typed when they are few enough, so that a
// person's file of words gets the same reading and the same message as typed ones.
async function decodeBytes(blob, checksum) {
  let size = blob.size;
  if (size > 0) {
    const tail = new Uint8Array(await blob.slice(Math.max(0, size - 64), size).arrayBuffer());
    let n = tail.length;
    while (n > 0 && isBlank(tail[n - 1])) --n;
    size -= tail.length - n;
  }
  const words = blob.slice(0, size);
  const stream = layer.stream(false, 2 * PIECE);
  try {
    stream.begin(checksum);
    const parts = [];
    await piecesOf(words, (piece, end) => { parts.push(...stream.step(piece)); progress(end, size); });
    parts.push(...stream.finish());
    return { type: "bytes", blob: new Blob(parts, { type: "application/octet-stream" }) };
  } catch (error) {
    if (!isStatus(error) || blob.size > RETRY_LIMIT) throw error;
    return whole("decode", FORMAT_BYTES, new Uint8Array(await blob.arrayBuffer()), checksum);
  }
}

function whole(op, format, bytes, checksum) {
  const r = op === "encode" ? layer.encode(format, bytes, checksum) : layer.decode(format, bytes, checksum);
  if (!r.ok) throw r.error;
  return op === "encode" ? { type: "words", blob: new Blob([r.bytes], { type: "text/plain" }) }
                         : { type: "bytes", blob: new Blob([r.bytes]) };
}

onmessage = async (event) => {
  const job = event.data;
  if (job.wasm) {
    ready = MorviCore({ wasmBinary: job.wasm }).then((m) => { layer = morviLayer(m); });
    return;
  }
  try {
    await ready;
    let result;
    if (job.format === FORMAT_BYTES) {
      result = job.op === "encode" ? await encodeBytes(job.blob, job.checksum) : await decodeBytes(job.blob, job.checksum);
    } else {
      result = whole(job.op, job.format, new Uint8Array(await job.blob.arrayBuffer()), job.checksum);
    }
    postMessage(result);
  } catch (error) {
    postMessage({ type: "error", error: isStatus(error) ? error : { status: -1, message: String(error), offset: 0, length: 0 } });
  }
};
