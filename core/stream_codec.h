// The word stream a piece at a time: payload bytes in, UTF-8 words out, and back,
// through buffers the caller owns, so that a payload of any size needs only the
// fixed memory of a context. The format is the one of word_stream.h; the words of
// a streamed encoding are those of encodeWordStream + renderWords (in UTF-8), and
// a streamed decoding accepts the same lines as parseWordTokens + decodeWordStream.
//
// Use, as with any buffer-in, buffer-out codec: set up a context, then call its
// step function with an input and an output buffer as often as needed; each call
// advances in.pos and out.pos by what it used and made. Errors are values
// (core/status.h): UnknownWord carries the token's byte offset and length in the
// UTF-8 text and its number (from 0) as value; ValueOutOfRange the value and the
// token's number as offset; NoWordForValue the value; InvalidPayload refuses a set-up; ByteCountMismatch more or fewer payload
// bytes than announced. A call that returns an error leaves the context failed:
// every later call returns the same error (but see StreamDecoder::resolve).
//
//   StreamEncoder enc;
//   enc.begin(table, {8, checksum, byteCount, 0, crc});
//   while (bytes remain) { InBuffer in{...}; do { OutBuffer out{...}; enc.encode(in, out); write(out); } while (in.pos < in.size); }
//   while (enc.finish(out) > 0) write(out), out.pos = 0;
//
//   StreamDecoder dec;
//   dec.begin(table, symbolBits, checksum);
//   for each piece of text: InBuffer in{...}; while (in.pos < in.size) { OutBuffer out{...}; dec.decode(in, out); write(out); }
//   do { OutBuffer out{...}; err = dec.finish(out, done); write(out); } while (!done);
#pragma once
// The stream's parts, each in a file of its own.
#include "core/stream_buffer.h"
#include "core/stream_decoder.h"
#include "core/stream_encoder.h"
#include "core/whole_bytes.h"
#include "core/word_text_table.h"
