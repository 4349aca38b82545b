// Types of the morvi package: data to a line of ordinary words and back.

/** A format by its name ("hex", "file", "latlong", ...), its label ("Hex",
 *  "File", "Lat-Long") or the library's id; to decode, also "auto": the format
 *  the line's check words name. */
export type Format = string | number;

export interface CodecOptions {
  /** Default: "file" for bytes (encode) and for decode; required to encode a string. */
  format?: Format;
  /** The words carry a CRC-8 of the payload (default false). Decode with the setting used to encode. */
  checksum?: boolean;
  /** Encode: 2, 3 or 4 check words ("+word") after the words, which let a
   *  wrong, missing or extra word be found and fixed with certainty, and make
   *  the line say its format; they turn the checksum on. 0 (the default): none.
   *  Decode: a line with check words is read as its marks say, whatever this is. */
  checkWords?: 0 | 2 | 3 | 4;
  /** Another word list than the shipped one. */
  wordList?: WordList;
}

export interface DecodeOptions extends CodecOptions {
  /** Read the words as people type them: any case, any spaces or marks between
   *  them, words cut after four letters (default true, as the command line
   *  reads them). false: exactly as encode wrote them. */
  tolerant?: boolean;
}

/** What the library says of a refusal, and its place. */
export interface LibraryRefusal {
  /** The library's message ("Wrong Token used", "Invalid Hex String"). */
  message: string;
  /** The status's name ("MORVI_ERROR_UNKNOWN_WORD"). */
  status: string;
  /** The status's number. */
  code: number;
  /** What exactly is wrong ("\"G\" is not one of its digits"); "" when nothing more is said. */
  detail: string;
  /** Where ("input, character 2", "input", "decoded text, unit 3"); "" when nowhere. */
  where: string;
  /** What a person is told: a line "WHERE: MESSAGE: DETAIL" for each fault. */
  account: string;
  /** Where the fault starts: UTF-16 units of a string given, bytes of bytes given (or of a stream). */
  index: number;
  /** Its length, in the same units (0 for an empty word, or no place). */
  length: number;
  /** The number the status carries (the word's number of an unknown word, a lat-long field, a line of a list). */
  value: number;
}

/** A refusal of the library, with its place in the input. */
export class MorviError extends Error {
  name: "MorviError";
}
export interface MorviError extends LibraryRefusal {}

/** Resolves once the calls work: at once in Node and workers, after the wasm
 *  is compiled in a browser's page. */
export const ready: Promise<typeof import("./index")>;
/** The package's version. */
export const VERSION: string;
/** The library's version ("1.0.0"). */
export function version(): string;

/** Data to a line of words: a string is the text of the format (UTF-8 for "file"), bytes are any bytes. */
export function encode(data: string | Uint8Array | ArrayBuffer | ArrayBufferView, options?: CodecOptions): string;
/** The names and labels of the formats of files. */
export type FileFormatName = "file" | "bytes" | "File";
/** The names and labels of the text formats. */
export type TextFormatName = "binary" | "octal" | "decimal" | "hex" | "base32" | "base64" | "ascii" | "ansi" | "unicode"
  | "latlong" | "lat-long" | "Binary" | "Octal" | "Decimal" | "Hex" | "Base32" | "Base64" | "ASCII" | "ANSI" | "UNICODE"
  | "Lat-Long";

/** A line of words back to the bytes of "file" (the default format). */
export function decode(words: string | Uint8Array, options?: DecodeOptions & { format?: FileFormatName }): Uint8Array;
/** A line of words back to the text of a text format. */
export function decode(words: string | Uint8Array, options: DecodeOptions & { format: TextFormatName }): string;
/** A line of words back to the text of the format, or the bytes of "file"
 *  (with format "auto", of the format the line's check words name). */
export function decode(words: string | Uint8Array, options: DecodeOptions): string | Uint8Array;

export interface Decoded {
  /** The text of the format, or the bytes of "file". */
  data: string | Uint8Array;
  /** The format the line's check words say it was made in; null for a line
   *  without check words, which does not say it (read in the format asked). */
  format: FormatInfo | null;
}

/** A line of words back to its data, with the format the line says it was made in. */
export function decodeWithFormat(words: string | Uint8Array, options?: DecodeOptions): Decoded;

/** The format a line with check words says it was made in; null for a line
 *  without check words. Throws a MorviError for a line that does not verify. */
export function formatOf(words: string | Uint8Array, options?: { tolerant?: boolean; wordList?: WordList }): FormatInfo | null;

export interface CorrectedLine {
  /** The whole line, corrected. */
  line: string;
  /** What it changes ("word 3: anger → able"). */
  change: string;
  /** The number (from 1) of the word where it changes. */
  word: number;
  /** The fix is certain: the line has check words, and this is the one line
   *  within their reach that verifies. Never applied: a person applies it. */
  certain: boolean;
}

export interface Suggestions {
  /** The refusal of the line; null when it decodes. */
  error: MorviError | null;
  /** The words nearest to its first unknown token, nearest first. */
  nearest: string[];
  /** Lines with one likely mistake undone that verify (with the checksum only), best first. */
  lines: CorrectedLine[];
  /** What a person is shown above those lines ("One line with one likely mistake undone verifies (not applied):"). */
  heading: string;
  /** And under them (what a CRC-8 lets through); "" when there is no line. */
  caution: string;
  /** The check words ("+word") of the line; 0 for a line without them. */
  checkWords: number;
  unknownCount: number;
  wordCount: number;
  /** Without check words: the corrected lines that verify, shown or not (counted up to 100). */
  verifying: number;
  /** Whether the CRC-8 cannot tell those lines apart: then lines is empty and the heading says how many verify. */
  unsettled: boolean;
}

/** What may help with a line that does not decode. Nothing is applied. */
export function suggest(words: string | Uint8Array, options?: DecodeOptions): Suggestions;

/** Up to max (10) words of the list that start with letters, in the window's order. */
export function complete(letters: string, options?: { max?: number; wordList?: WordList }): string[];

/** The CRC-8 the checksum carries, continued from crc (0) over bytes. */
export function crc8(bytes: Uint8Array, crc?: number): number;

export interface FormatInfo {
  id: number;
  /** As the command line spells it: "hex". */
  name: string;
  /** As a person is shown it: "Hex". */
  label: string;
}

/** The library's formats. */
export function formats(): FormatInfo[];
export function statusName(code: number): string;
export function statusMessage(code: number): string;

export class WordList {
  /** The list shipped with Morvi (never freed). */
  static shipped(): WordList;
  /** A list from the bytes of a list file; throws a MorviError naming the first problem. */
  constructor(bytes: Uint8Array);
  readonly size: number;
  /** The word for value index; undefined past the end. */
  word(index: number): string | undefined;
  words(): string[];
  /** The bytes of a list file of these words (UTF-16 LE with a byte-order mark, CR LF). */
  fileBytes(): Uint8Array;
  /** Frees the list now (else when it is collected). */
  free(): void;
}

export interface WordListProblem extends LibraryRefusal {
  /** The line of the list (from 1); 0 for a problem of the whole file. */
  line: number;
}

export interface WordListCheck {
  problems: WordListProblem[];
  wordCount: number;
  form: string;
  wordsRead: boolean;
  uniquePrefixes: { unique: boolean; line?: number; otherLine?: number };
}

/** Every problem of a list file, where loading names only the first. */
export function checkWordList(bytes: Uint8Array): WordListCheck;

interface Stream {
  /** The output of one more piece of input. A refusal throws a MorviError (index, length: bytes of the stream). */
  write(chunk: Uint8Array | string): Uint8Array;
  /** The rest of the output, once all the input was written. */
  end(): Uint8Array;
  /** Frees the stream now (else when it is collected). */
  free(): void;
}

/** Bytes ("file") or the digits of a radix format to words, a piece at a time. */
export class Encoder implements Stream {
  /** size: the bytes (or digits) to come; crc: the CRC-8 of the payload, with the checksum. */
  constructor(options?: CodecOptions & { size?: number | bigint; crc?: number });
  write(chunk: Uint8Array | string): Uint8Array;
  end(): Uint8Array;
  free(): void;
}

/** Words to bytes ("file") or to the text of any format, a piece at a time, by the exact rules. */
export class Decoder implements Stream {
  /**
   * finalLineBreak: one line break after the last word is no part of it.
   * readAgain: words the exact rules refuse are read again whole by the library, as decode() reads
   * them (tolerant unless false), while the text and the output are at most 16 MiB; nothing comes
   * out before end() then. text: the string whose UTF-8 is written, for a refusal placed in its units.
   */
  constructor(options?: CodecOptions & { finalLineBreak?: boolean; readAgain?: boolean; tolerant?: boolean; text?: string });
  write(chunk: Uint8Array | string): Uint8Array;
  end(): Uint8Array;
  /** After end() refused words read again: their suggestions, as suggest() gives them; else null. */
  suggest(): Suggestions | null;
  free(): void;
  /** The words read so far. */
  readonly wordCount: number;
}

/** The number of digits and the CRC-8 of a radix format's text, for an Encoder. */
export class TextScanner {
  constructor(format: Format);
  write(chunk: Uint8Array | string): void;
  end(): { digits: number; crc: number };
  free(): void;
}

declare const morvi: {
  ready: typeof ready; VERSION: string; version: typeof version; encode: typeof encode; decode: typeof decode;
  decodeWithFormat: typeof decodeWithFormat; formatOf: typeof formatOf;
  suggest: typeof suggest; complete: typeof complete; crc8: typeof crc8; formats: typeof formats;
  statusName: typeof statusName; statusMessage: typeof statusMessage; WordList: typeof WordList;
  checkWordList: typeof checkWordList; Encoder: typeof Encoder; Decoder: typeof Decoder;
  TextScanner: typeof TextScanner; MorviError: typeof MorviError;
};
export default morvi;
