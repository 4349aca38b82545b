// The page's worker: long jobs (files, large inputs) away from the page, a
// piece at a time through the library's streams, with progress. Made from the
// core's text and this one in a blob, so that it works from a file on disk.
"use strict";

const PIECE = 1 << 20;        // bytes read at a time
const RETRY_LIMIT = 16 << 20; // words up to this size are read again as typed when the stream refuses them, as morvi reads them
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

// Words to bytes by the exact rules of a stream (one final line break dropped);
// words a stream refuses are read again whole as typed when they are few enough,
// so that a file of words gets the reading and the account that typed ones get
// (and that morvi gives a file of words); larger ones keep the stream's account.
async function decodeBytes(blob, checksum) {
  const stream = layer.stream(false, 2 * PIECE);
  try {
    stream.begin(checksum);
    const parts = [];
    await piecesOf(blob, (piece, end) => { parts.push(...stream.step(piece)); progress(end, blob.size); });
    parts.push(...stream.finish());
    return { type: "bytes", blob: new Blob(parts, { type: "application/octet-stream" }) };
  } catch (error) {
    if (!isStatus(error) || blob.size > RETRY_LIMIT) throw error;
    return whole("decode", FORMAT_BYTES, new Uint8Array(await blob.arrayBuffer()), checksum);
  }
}

// The whole input at once; a refusal carries the library's account of it.
function whole(op, format, bytes, checksum) {
  const r = op === "encode" ? layer.encode(format, bytes, checksum) : layer.decode(format, bytes, checksum);
  if (r.ok) {
    return op === "encode" ? { type: "words", blob: new Blob([r.bytes], { type: "text/plain" }) }
                           : { type: "bytes", blob: new Blob([r.bytes]) };
  }
  const error = r.error;
  error.account = op === "encode" ? r.account : layer.suggest(format, bytes, checksum).account;
  throw error;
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
    const known = isStatus(error);
    postMessage({ type: "error", error: known ? error : { status: -1, message: String(error), offset: 0, length: 0 },
                  account: known ? error.account : String(error) });
  }
};
