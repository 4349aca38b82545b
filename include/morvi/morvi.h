/* Morvi: data to a line of ordinary words and back.

   A payload (the bytes of a file, or the text of a format such as hex or
   Base64) is framed by an optional CRC-8 byte and a padding count, cut into
   10-bit values, and each value is shown as the word at that position of a word
   list. Decoding reads the words back to the payload. Such words do not record
   the format or the checksum setting: decode with the ones used to encode.

   Check words (MORVI_FLAG_CHECK_WORDS) are for lines that people read out,
   write down and type back: two to four of them end the line, so that a word
   that comes back wrong, missing, extra or swapped is found and the line that
   was written is offered as the certain fix (morvi_decode_suggest), and the
   line says the format and the setting it was made with (MORVI_FORMAT_AUTO).

   Conventions of every call:
   - Text in and out is UTF-8. Words are separated by exactly one space
     (U+0020), with none before the first; encode writes none after the last,
     and decode also takes one space after the last word (as a line copied
     with its trailing blank), but not two, nor a line break.
   - An output buffer must not overlap the input (one byte in common is
     enough): every call that takes both refuses that with
     MORVI_ERROR_INVALID_ARGUMENT before reading or writing either.
   - A call declared to return int returns a morvi_status (MORVI_OK is 0).
     Bad input is an error value, never a crash; a call that fails leaves its
     outputs empty (NULL, 0). A yes-or-no answer is a morvi_bool (1 or 0,
     never a status), a format a morvi_format.
   - A size (`*_size`, `size_t* size`) is the number of bytes of a text or of
     data, never counting a terminating zero; a capacity is what a buffer
     holds. A buffer whose capacity is the size a call asked for holds the
     output (see morvi_encode); the bound calls give a capacity that also
     leaves room for the zero.
   - One ownership rule for every text a call gives: a `const char*` it
     returns is zero-terminated and the library's (static storage, or the
     handle it came from: valid until that handle is freed or, for a stream
     context, until its next begin), never freed by the caller; a text it
     writes through a `char**` argument is the caller's, a zero-terminated
     buffer given back with morvi_free. Every text is UTF-8.
   - A word is named two ways: its text (`_word_text`: the letters of the word)
     and its number (`_word_number`: its place in a line, from 1). A position
     in a word list is an index (from 0).
   - Paths are UTF-8 on every system (on Windows too, whatever its code page).
   - Every `morvi_error* error` argument may be NULL; when given, it is filled
     on every return, success included.
   - Output comes two ways: into a buffer the caller owns (morvi_encode,
     morvi_decode), or into a buffer the library allocates and the caller gives
     back with morvi_free (morvi_encode_alloc, morvi_decode_alloc).
   - The library keeps no global state apart from the shipped word list, made
     once on first use (see morvi_word_list_shipped). A word list handle may be
     shared by threads that only read it; the calls are otherwise reentrant. */
#ifndef MORVI_H
#define MORVI_H

#include <stddef.h>
#include <stdint.h>

#include "morvi/version.h"

#if defined(_WIN32) && !defined(MORVI_STATIC)
#  if defined(MORVI_BUILDING)
#    define MORVI_API __declspec(dllexport)
#  else
#    define MORVI_API __declspec(dllimport)
#  endif
#elif defined(__GNUC__)
#  define MORVI_API __attribute__((visibility("default")))
#else
#  define MORVI_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A yes-or-no answer: 1 or 0. */
typedef int morvi_bool;

/* ---- Version ---------------------------------------------------------- */

/* The version of the library actually linked, as MORVI_VERSION_NUMBER gives
   the version of the headers compiled against (1.2.3 is 10203). */
MORVI_API unsigned morvi_version_number(void);
/* "1.2.3": static storage, never freed. */
MORVI_API const char* morvi_version_string(void);

/* ---- Status codes ----------------------------------------------------- */

/* The values are fixed: new codes are only ever added. */
typedef enum morvi_status {
    MORVI_OK = 0,

    /* The caller's side of the call. */
    MORVI_ERROR_NULL_ARGUMENT = 1,    /* a required pointer is NULL */
    MORVI_ERROR_INVALID_ARGUMENT = 2, /* an unknown format or flag */
    MORVI_ERROR_BUFFER_TOO_SMALL = 3, /* *out_size holds the size needed */
    MORVI_ERROR_OUT_OF_MEMORY = 4,
    MORVI_ERROR_CALL_ORDER = 5,       /* a stream call out of order (see Streaming) */
    MORVI_ERROR_SIZE_MISMATCH = 6,    /* encode stream: more or fewer payload bytes than
                                         announced; value: the size announced */

    /* The payload or the words. offset/length locate the fault in the input. */
    MORVI_ERROR_INVALID_SYMBOL = 10,      /* a character outside the format's alphabet */
    MORVI_ERROR_NO_CONVERSION = 11,       /* the format has no conversion for this payload */
    MORVI_ERROR_TOO_LONG_FOR_NUMBER = 12, /* decimal or latlong: more than 64 bits decoded */
    MORVI_ERROR_UNKNOWN_WORD = 13,        /* a word that is not in the list (length 0: empty) */
    MORVI_ERROR_NO_WORD_FOR_VALUE = 14,   /* encode: the list has no word for `value` */
    MORVI_ERROR_CHECKSUM_MISMATCH = 15,   /* the CRC-8 in the words does not match */
    MORVI_ERROR_MALFORMED = 16,           /* too few words for the padding count they carry
                                             (an empty line is MORVI_ERROR_NO_WORDS) */
    MORVI_ERROR_VALUE_OUT_OF_RANGE = 17,  /* a word from position 1024 on */
    MORVI_ERROR_INVALID_NUMBER = 18,      /* decimal above 18446744073709551615, or a
                                             lat-long that cannot be read; value: the
                                             lat-long field (1-8) or 0 */
    MORVI_ERROR_NO_WORDS = 19,            /* decode: a line that holds no word */

    /* Word lists. value: the line (from 1) of the problem, unless said. */
    MORVI_ERROR_FILE_NOT_FOUND = 20,
    MORVI_ERROR_PATH_NOT_FOUND = 21,
    MORVI_ERROR_READ_FAILED = 22,        /* the file exists but cannot be read */
    MORVI_ERROR_WORD_TOO_LONG = 23,      /* a word of 100 UTF-16 units or more; offset:
                                            its length */
    MORVI_ERROR_TOO_MANY_WORDS = 24,     /* value: the number of words, more than 2048 */
    MORVI_ERROR_WORD_LIST_FORM = 25,     /* neither UTF-16 LE with a byte-order mark nor UTF-8 */
    MORVI_ERROR_WORD_LIST_TOO_LARGE = 26, /* more than 1 MiB; value: the limit in bytes */
    MORVI_ERROR_WORD_LIST_ENCODING = 27, /* a line that is not UTF-8; offset: its byte,
                                            from 1 (a lone surrogate of a UTF-16 list is
                                            MORVI_ERROR_WORD_LIST_NOT_UTF16) */
    MORVI_ERROR_EMPTY_WORD = 28,         /* a line of blanks only */
    MORVI_ERROR_SPACE_IN_WORD = 29,      /* offset: the character, from 1 */
    MORVI_ERROR_HIDDEN_CHARACTER = 30,   /* a control or invisible character; offset: as above */
    MORVI_ERROR_DUPLICATE_WORD = 31,     /* offset: the line of its first occurrence */
    MORVI_ERROR_TOO_FEW_WORDS = 32,      /* value: the number of words, fewer than 1024 */
    MORVI_ERROR_WORD_LIST_NOT_UTF16 = 33, /* a lone surrogate in a UTF-16 list; offset: its
                                             unit, from 1 */

    /* Text that would not come through unchanged: refused rather than altered. */
    MORVI_ERROR_NOT_UTF8 = 40,          /* input bytes that are not UTF-8 */
    MORVI_ERROR_NOT_IN_CODE_PAGE = 41,  /* ascii, ansi: a character code page 1252 lacks */
    MORVI_ERROR_LONE_SURROGATE = 42,    /* unicode decode: a lone surrogate, which UTF-8
                                           cannot carry (decode as bytes instead) */

    /* Never returned by a call of this library, which writes no file and
       sets no limit of its own. They are in the table so that a program that
       writes the output to a file (the command line: 50, 51, and 54 to 57
       for the limits and checks of its streams), or shows it in
       a box of its own (the window: 52, a text it would cut at its first NUL;
       53, more words than its line holds), names that refusal with
       morvi_status_name and morvi_status_message as it names every other, and
       a binding has one list of statuses to map. */
    MORVI_ERROR_FILE_CREATION = 50,     /* the output file cannot be made or replaced */
    MORVI_ERROR_FILE_WRITE = 51,        /* writing the output failed */
    MORVI_ERROR_TEXT_HOLDS_NUL = 52,    /* decoded text shown in a box that ends at a NUL */
    MORVI_ERROR_TOO_MANY_WORDS_IN_LINE = 53, /* more words than a program's own limit */
    /* A program that reads its input as a stream (the command line): */
    MORVI_ERROR_INPUT_TOO_LARGE = 54,   /* a text it reads whole passes its limit */
    MORVI_ERROR_OUTPUT_TOO_LARGE = 55,  /* decoded text passes its limit */
    MORVI_ERROR_INPUT_TOO_LARGE_TO_READ_TWICE = 56, /* input that cannot be read twice
                                           (a pipe) passes what it holds */
    MORVI_ERROR_OUTPUT_IS_INPUT = 57,   /* the output is the file being read */

    /* Check words (MORVI_FLAG_CHECK_WORDS). */
    MORVI_ERROR_OTHER_FORMAT = 60,      /* decode: the check words say the line was made
                                           in another format; value: its format id */
    MORVI_ERROR_TOO_LONG_FOR_CHECK_WORDS = 61, /* encode: the line would pass the most
                                           words a line with check words may have
                                           (MORVI_CHECK_WORDS_MAX_LINE); value: that limit */
    MORVI_ERROR_CHECK_WORDS_MISMATCH = 62, /* decode: a line with check words that does
                                           not verify; value: the check words read */
    MORVI_ERROR_FORMAT_NOT_TOLD = 63    /* decode with MORVI_FORMAT_AUTO: a line without
                                           check words, which does not say its format */
} morvi_status;

/* The enumerator's name ("MORVI_ERROR_UNKNOWN_WORD"), or "MORVI_ERROR_UNKNOWN"
   for a value that is not a status. Static storage, never NULL. */
MORVI_API const char* morvi_status_name(int status);
/* The message a user is shown for a status ("Wrong Token used", "No Words To
   Decode"), the same text morvi_error.message gives, except that a refused
   character or number there names its format ("Invalid Hex String"): here
   that status reads "Invalid Symbol" or "Invalid Number". "" for MORVI_OK and
   for a value that is not a status. Static storage, never NULL. */
MORVI_API const char* morvi_status_message(int status);

/* A fault, with where it is.

   What `value` holds, by status (0 for every status not named here):
     MORVI_ERROR_SIZE_MISMATCH        the payload size announced to the encoder
     MORVI_ERROR_UNKNOWN_WORD         the word's number in the line, from 1
     MORVI_ERROR_NO_WORD_FOR_VALUE    the 10-bit value the list has no word for
     MORVI_ERROR_VALUE_OUT_OF_RANGE   the word's position in the list (1024 or
                                      more)
     MORVI_ERROR_INVALID_NUMBER       lat-long: the field that cannot be read,
                                      1 to 8 in the order of MORVI_FORMAT_LATLONG;
                                      decimal: 0
     MORVI_ERROR_WORD_TOO_LONG, _WORD_LIST_ENCODING, _EMPTY_WORD,
     _SPACE_IN_WORD, _HIDDEN_CHARACTER, _DUPLICATE_WORD, _WORD_LIST_NOT_UTF16
                                      the line of the list, from 1
     MORVI_ERROR_TOO_MANY_WORDS, _TOO_FEW_WORDS   the number of words
     MORVI_ERROR_WORD_LIST_TOO_LARGE  the limit in bytes (1048576)
     MORVI_ERROR_LONE_SURROGATE       the UTF-16 unit (0xD800 to 0xDFFF)
     MORVI_ERROR_WORD_LIST_FORM       the form the bytes were taken for: 3 UTF-16
                                      LE without a byte-order mark, 4 UTF-16 BE,
                                      5 UTF-32 LE, 6 UTF-32 BE, 7 binary

   Room to grow: `reserved` keeps space for fields a later 1.x version may
   add, so that the five fields above never move and a caller's struct is
   already large enough. This version neither reads nor writes it (so a
   program built against an older header, whose struct ends at `message`, is
   never written past its end); a later version will fill a field there only
   for a caller that asks for it by a call or flag of that version. Declare an
   error with MORVI_ERROR_INIT, or zero it, to keep the room defined. */
typedef struct morvi_error {
    int status;          /* a morvi_status */
    size_t offset;       /* byte offset in the input where the fault starts: the bad
                            character (encode), the unknown word (decode); for word
                            lists as the status says; else 0 */
    size_t length;       /* its length in bytes (0 for an empty word); else 0 */
    uint64_t value;      /* as listed above; else 0 */
    const char* message; /* the message a user is shown ("Wrong Token used",
                            "Invalid Hex String", ...); "" for MORVI_OK. Static
                            storage, never NULL. Each status has its own text. */
    uint64_t reserved[4]; /* see "Room to grow" above */
} morvi_error;

/* An error with every field zero and an empty message:
   morvi_error error = MORVI_ERROR_INIT; */
#define MORVI_ERROR_INIT {0, 0, 0, 0, "", {0, 0, 0, 0}}

/* ---- Formats and flags ------------------------------------------------ */

/* How the payload is written. Every text format reads and writes UTF-8. */
typedef enum morvi_format {
    MORVI_FORMAT_NONE = 0,    /* no format: what morvi_format_from_name gives for an unknown name */
    MORVI_FORMAT_BINARY = 1,  /* digits 0 and 1 */
    MORVI_FORMAT_OCTAL = 2,   /* digits 0 to 7 */
    MORVI_FORMAT_DECIMAL = 3, /* a whole number, 0 to 18446744073709551615 */
    MORVI_FORMAT_HEX = 4,     /* 0 to 9 and A to F (a to f read too; written upper case) */
    MORVI_FORMAT_BASE32 = 5,  /* A to Z and 2 to 7, no padding (a to z read too) */
    MORVI_FORMAT_BASE64 = 6,  /* A to Z, a to z, 0 to 9, + and /, no padding */
    MORVI_FORMAT_BYTES = 7,   /* any bytes, as they are (a file's contents) */
    MORVI_FORMAT_ASCII = 8,   /* text, carried as code page 1252 (one byte a
                                 character; a character it lacks is refused) */
    MORVI_FORMAT_ANSI = 9,    /* the same as ASCII */
    MORVI_FORMAT_UNICODE = 10, /* text, carried as UTF-16 (two bytes a unit) */
    MORVI_FORMAT_LATLONG = 11, /* eight lines (LF or CR LF): latitude degrees,
                                  minutes, seconds, N or S, then longitude degrees,
                                  minutes, seconds, E or W; or one line as
                                  decoding gives it (degrees, the degree sign
                                  U+00B0, minutes ', seconds ", N or S, a space,
                                  the same for E or W), or decimal degrees
                                  "48.858333, 2.294444" (rounded to the second) */
    /* Decode only (morvi_decode*, morvi_decode_suggest, morvi_decode_format):
       the format the line's check words say it was made in. A line without
       check words does not say it: MORVI_ERROR_FORMAT_NOT_TOLD. */
    MORVI_FORMAT_AUTO = 255
} morvi_format;

/* The format of a name as the command line spells it, in any case: "binary",
   "octal", "decimal", "hex", "base32", "base64", "bytes" (or "file"), "ascii",
   "ansi", "unicode", "latlong" (or "lat-long"), and "auto" (MORVI_FORMAT_AUTO).
   MORVI_FORMAT_NONE (0) for NULL or any other name. */
MORVI_API morvi_format morvi_format_from_name(const char* name);
/* "binary" ... "latlong", "auto"; NULL for a value that is not a format. */
MORVI_API const char* morvi_format_name(int format);

/* Flags of encode and decode, ORed together. Bits not named here are refused
   with MORVI_ERROR_INVALID_ARGUMENT, so that a newer flag never passes unseen
   through an older library. */
#define MORVI_FLAG_CHECKSUM 0x1u /* the words carry a CRC-8 of the payload */
/* Decode only (encode refuses it with MORVI_ERROR_INVALID_ARGUMENT): read the
   words as people type them. Any run of white space or of the marks , ; . - _ /
   (a mark a word of the list holds is part of that word) separates words;
   letter case is ignored (with full case folding: "SS" reads as the "ss" or
   "ß" of a word), and so is the composition of accented letters ("é" as one
   character or as "e" and a combining accent); a word may be cut short after
   its first four letters when no other word starts the same way. Input that is not UTF-8 is refused
   with MORVI_ERROR_NOT_UTF8 (offset, length: the first bad byte). An unknown
   token gives MORVI_ERROR_UNKNOWN_WORD with offset and length locating it in
   bytes and `value` holding its word number, from 1; morvi_decode_suggest
   names the nearest words.

   Without this flag decoding keeps the exact rules. That is the default for
   the library, unlike the command line, because a program usually decodes
   lines that a program wrote: a line that is not word for word what encode
   gives is better refused than silently read in a way its writer did not
   mean, and the calls keep the behaviour they had before this flag existed.
   A program that takes lines typed by people sets it. */
#define MORVI_FLAG_TOLERANT 0x2u

/* Check words: k = 2, 3 or 4 words after the line's words, each written with a
   "+" before it ("catch royal zone step +syrup +judge", said "plus syrup"), that
   let a mistyped, missing, extra or swapped word be found and put right with
   certainty. They are a Reed-Solomon code over GF(2^10) whose symbols are the
   word values, computed over the format, k and the checksum setting too, so
   that a line says which format made it. k check words detect any k wrong
   words, and correct e wrong words and f unreadable ones (a token that is no
   word of the list is an unreadable word at a known place) whenever
   2e + f <= k. They need the CRC-8: encode with check words turns
   MORVI_FLAG_CHECKSUM on, and every correction must pass it too.

   The "+" keeps such a line from being read as a line without check words: a
   reader of lines without them (the window's exact reading, and builds of
   this library from before check words, tolerant reading included) takes
   "+faith" for an unknown word, refuses the line, and proposes no corrected
   line (its search takes lines with at most one unknown word, and a line has
   two or more check words).

   Encode: MORVI_FLAG_CHECK_WORDS(k) with k 2, 3 or 4 (any other k is refused
   with MORVI_ERROR_INVALID_ARGUMENT). A line with check words holds at most
   MORVI_CHECK_WORDS_MAX_LINE words, check words included (about 1,270 bytes
   of a file with k = 4); a longer one is refused with
   MORVI_ERROR_TOO_LONG_FOR_CHECK_WORDS, never cut into pieces. Decode: a line
   with check words is read as its marks say, whatever the flags' checksum and
   check-words setting; the flag is accepted and changes nothing. A line that
   does not verify is refused with MORVI_ERROR_CHECK_WORDS_MISMATCH (or
   MORVI_ERROR_UNKNOWN_WORD), never corrected: morvi_decode_suggest offers the
   correction, and says whether it is certain. The stream encoder writes no
   check words; the stream decoder reads a line with them whole, as
   morvi_decode does (see morvi_stream_decode_finish).

   Measured (bench checkwords, 2,000 lines a cell, one or two mistakes in a
   line of 13 to 1000 words: a mistyped letter, a similar or a random word,
   two neighbours swapped, a word missing or extra, two words run together, a
   word split in two): with k = 2, 3 or 4 the line written comes back as the
   certain fix 99-100 % of the time for one mistake of every kind, and no
   fix called certain was another line in 192,000 such lines; with two
   mistakes a certain fix was another line in up to 1 % of lines with k = 2
   and in 2 of 192,000 with k = 3 or 4 (certain means: see
   morvi_suggestions_certain). Lines
   with one or two mistakes taken as other data with status 0 (bench
   accept): none in 3,000,000 (0.27 % with the CRC-8 alone, which cannot
   single out the line meant for 13-99 % of swapped neighbours and 75-98 % of
   similar words: see morvi_suggestions_unsettled). */
#define MORVI_FLAG_CHECK_WORDS(k) (((unsigned)(k) & 0x7u) << 2)
#define MORVI_FLAG_CHECK_WORDS_MASK 0x1Cu
/* The check words of flags: 0 when none are asked for. */
#define MORVI_CHECK_WORDS_OF(flags) (((unsigned)(flags) >> 2) & 0x7u)
#define MORVI_CHECK_WORDS_MAX_LINE 1019

/* ---- Word lists ------------------------------------------------------- */

/* A loaded word list: the word at position k stands for the value k. */
typedef struct morvi_word_list morvi_word_list;

/* The list shipped with Morvi (1024 words), made on first use. Static storage:
   never freed (morvi_word_list_free must not be given it). NULL only when
   memory runs out on the first call. Every `list` argument below may also be
   NULL, which means this list.

   The first call (or the first call of any function given a NULL list) builds
   the list, under a lock that the C++ run-time keeps; later calls only read it.
   That is thread-safe, but ThreadSanitizer, unless the C++ run-time itself was
   built with it, does not see that lock and reports the first use from two
   threads as a data race. A program that runs under it calls
   morvi_word_list_shipped() once before it starts its threads: the list is
   then made, and nothing is reported. */
MORVI_API const morvi_word_list* morvi_word_list_shipped(void);

/* Loads a word list file and checks that every word can be typed and decoded
   back. Accepted: UTF-16 LE with a byte-order mark, or UTF-8 (with or without
   one); one word a line (LF or CR LF); lines starting with an apostrophe and
   empty lines skipped; 1024 to 2048 words, each of 1 to 99 UTF-16 units, none
   repeated, none holding white space or an invisible character. On MORVI_OK
   *list is a new handle for morvi_word_list_free; on failure it is NULL and the
   error names the first problem and its line. `path` is UTF-8 on every system
   (on Windows the file is opened by its UTF-16 name, so that any name can be
   given, whatever the code page). Statuses: the word-list statuses above,
   MORVI_ERROR_NULL_ARGUMENT, MORVI_ERROR_OUT_OF_MEMORY. */
MORVI_API int morvi_word_list_load_file(const char* path, morvi_word_list** list,
                                        morvi_error* error);

/* The same from the file's bytes in memory (copied: the caller keeps them).
   `bytes` may be NULL when size is 0. A size above the limit (1 MiB) is
   refused with MORVI_ERROR_WORD_LIST_TOO_LARGE before any byte is read. */
MORVI_API int morvi_word_list_load_memory(const void* bytes, size_t size,
                                          morvi_word_list** list, morvi_error* error);

/* The largest word list file, in bytes; a larger one is refused with
   MORVI_ERROR_WORD_LIST_TOO_LARGE. A reader that stops after one byte more than
   this gives the load and check calls all they need. */
#define MORVI_WORD_LIST_MAX_SIZE 1048576u

/* Frees a list from morvi_word_list_load_*; NULL is ignored. */
MORVI_API void morvi_word_list_free(morvi_word_list* list);

/* The number of words in the list; NULL: the shipped list. */
MORVI_API size_t morvi_word_list_count(const morvi_word_list* list);

/* The text of the word at position index in UTF-8, zero-terminated, with its
   length in *size when size is not NULL. Owned by the list. NULL past the end. */
MORVI_API const char* morvi_word_list_word_text(const morvi_word_list* list, size_t index, size_t* size);
/* The same call under its first name. */
MORVI_API const char* morvi_word_list_word(const morvi_word_list* list, size_t index,
                                           size_t* size);

/* ---- Encode and decode ------------------------------------------------ */

/* Encodes `input` (the text of `format`, or any bytes for MORVI_FORMAT_BYTES)
   to a line of words of `list` (NULL: the shipped list). `input` may be NULL
   when input_size is 0; the input is taken whole (no line break is dropped).

   Output into the caller's buffer: on MORVI_OK, out holds *out_size bytes,
   followed by a terminating zero when out_capacity leaves room for it (it is
   larger than *out_size). When out_capacity is smaller than the output, the
   call returns MORVI_ERROR_BUFFER_TOO_SMALL, writes nothing and sets *out_size
   to the size of the output; pass out = NULL, out_capacity = 0 to ask for it.
   A buffer of that size then works (one byte more also holds the zero). On any
   other failure *out_size is 0.

   Statuses: MORVI_ERROR_INVALID_SYMBOL (offset, length: the character),
   MORVI_ERROR_INVALID_NUMBER (offset: where the reading stopped),
   MORVI_ERROR_NOT_UTF8, MORVI_ERROR_NOT_IN_CODE_PAGE (offset, length: the
   character), MORVI_ERROR_NO_WORD_FOR_VALUE (value; a list of fewer than 1024 words),
   MORVI_ERROR_INVALID_ARGUMENT, MORVI_ERROR_NULL_ARGUMENT,
   MORVI_ERROR_BUFFER_TOO_SMALL, MORVI_ERROR_OUT_OF_MEMORY. */
MORVI_API int morvi_encode(const morvi_word_list* list, int format, const void* input,
                           size_t input_size, unsigned flags, char* out,
                           size_t out_capacity, size_t* out_size, morvi_error* error);

/* The same, into a buffer the library allocates: on MORVI_OK *out is a
   zero-terminated buffer of *out_size bytes (plus the zero) for morvi_free; on
   failure *out is NULL and *out_size 0. */
MORVI_API int morvi_encode_alloc(const morvi_word_list* list, int format, const void* input,
                                 size_t input_size, unsigned flags, char** out,
                                 size_t* out_size, morvi_error* error);

/* Decodes a line of words back to the payload in `format`: its text in UTF-8,
   or for MORVI_FORMAT_BYTES the bytes as they are. The words must be given
   exactly as encode wrote them: one space between words, no line break
   (unless flags hold MORVI_FLAG_TOLERANT, which see).
   Buffers as for morvi_encode (a terminating zero follows the output where
   there is room, bytes included). Text that is not valid UTF-8 matches no word.

   Statuses: MORVI_ERROR_UNKNOWN_WORD (offset, length: the word; value: its number, from 1),
   MORVI_ERROR_CHECKSUM_MISMATCH, MORVI_ERROR_NO_WORDS, MORVI_ERROR_MALFORMED (too
   few words for their padding count), MORVI_ERROR_VALUE_OUT_OF_RANGE,
   MORVI_ERROR_TOO_LONG_FOR_NUMBER, MORVI_ERROR_LONE_SURROGATE,
   MORVI_ERROR_NOT_UTF8 (only with MORVI_FLAG_TOLERANT),
   MORVI_ERROR_INVALID_ARGUMENT, MORVI_ERROR_NULL_ARGUMENT,
   MORVI_ERROR_BUFFER_TOO_SMALL, MORVI_ERROR_OUT_OF_MEMORY. */
MORVI_API int morvi_decode(const morvi_word_list* list, int format, const char* words,
                           size_t words_size, unsigned flags, void* out,
                           size_t out_capacity, size_t* out_size, morvi_error* error);

/* The same, into a buffer the library allocates (see morvi_encode_alloc). */
MORVI_API int morvi_decode_alloc(const morvi_word_list* list, int format, const char* words,
                                 size_t words_size, unsigned flags, void** out,
                                 size_t* out_size, morvi_error* error);

/* The capacity morvi_encode needs at most for input_size bytes of input in
   `format` with `flags` and the words of `list` (NULL: the shipped list),
   its terminating zero included; morvi_decode_bound the same for a line of
   words_size bytes. Neither reads any input: a buffer of this size never
   gives MORVI_ERROR_BUFFER_TOO_SMALL, and the call then writes straight into
   it. 0 for an unknown format or flag. (Asking morvi_encode or morvi_decode
   for the exact size, with out NULL, has to go through the input.) */
MORVI_API size_t morvi_encode_bound(const morvi_word_list* list, int format, size_t input_size,
                                    unsigned flags);
MORVI_API size_t morvi_decode_bound(const morvi_word_list* list, int format, size_t words_size,
                                    unsigned flags);

/* Frees a buffer from morvi_encode_alloc or morvi_decode_alloc; NULL is ignored. */
MORVI_API void morvi_free(void* buffer);

/* The format a line with check words was made in (see MORVI_FLAG_CHECK_WORDS),
   read as morvi_decode reads it with MORVI_FORMAT_AUTO and flags
   (MORVI_FLAG_TOLERANT: as people type it): *format is its format id when its
   check words verify for one, else 0. Returns the status that decode would:
   MORVI_OK, MORVI_ERROR_FORMAT_NOT_TOLD for a line without check words,
   MORVI_ERROR_CHECK_WORDS_MISMATCH, MORVI_ERROR_UNKNOWN_WORD, or a status of
   the data (*format is set for these). */
MORVI_API int morvi_decode_format(const morvi_word_list* list, const char* words, size_t words_size,
                                  unsigned flags, int* format, morvi_error* error);

/* ---- Help for a line that does not decode ----------------------------- */

/* What may help with a line that does not decode: the nearest words to its
   first unknown token, and lines with one likely typing mistake undone (a word
   replaced by a similar one, two neighbours swapped, the one unknown token
   replaced, a doubled word removed) whose checksum verifies. */
typedef struct morvi_suggestions morvi_suggestions;

/* Decodes `words` as morvi_decode does with the same arguments (MORVI_FLAG_TOLERANT
   included) and returns the same status and error, without the payload. On a
   status of the words, and on MORVI_OK, *suggestions is a new handle for
   morvi_suggestions_free (empty for MORVI_OK and MORVI_ERROR_NOT_UTF8); on
   MORVI_ERROR_NULL_ARGUMENT, MORVI_ERROR_INVALID_ARGUMENT and
   MORVI_ERROR_OUT_OF_MEMORY it is NULL.

   Nothing is applied: the call still fails with the decode's status, and a
   suggestion is for a person to check. Corrected lines come only with
   MORVI_FLAG_CHECKSUM (without a checksum every line decodes to something),
   only for a line with at most one unknown token (or two neighbours, a word
   split in two) and at most 4096 words, best first, at most 5. A line that
   verifies is likely, not proven, to be the one meant: of lines with one
   mistake, the CRC-8 passes as other data about 1 in 450 with a similar word,
   1 in 250 with a word typed twice and 1 in 150 with two neighbours swapped
   (an unknown word, two words run together or one split in two never pass).
   When the CRC-8 cannot single out a line among those that verify,
   morvi_suggestions_unsettled says so (the table there gives how often).
   Check words catch all of these (none in 3,000,000 lines with one or two
   mistakes passed as other data) and make a fix certain. */
MORVI_API int morvi_decode_suggest(const morvi_word_list* list, int format, const char* words,
                                   size_t words_size, unsigned flags,
                                   morvi_suggestions** suggestions, morvi_error* error);

/* The most words a line may have for corrected lines to be looked for. */
#define MORVI_SUGGEST_MAX_WORDS 4096u

/* The number of corrected lines; 0 for NULL. */
MORVI_API size_t morvi_suggestions_count(const morvi_suggestions* suggestions);
/* Corrected line `index` (from 0), whole, its words one space apart, in UTF-8
   and zero-terminated, with its length in *size when size is not NULL. Owned
   by the handle. NULL (and *size 0) past the end. */
MORVI_API const char* morvi_suggestions_line(const morvi_suggestions* suggestions, size_t index,
                                             size_t* size);
/* What line `index` changes, for a person ("word 3: anger -> able", the arrow
   being U+2192; "words 2 and 3 swapped: ..."; "word 4 removed: ... typed
   twice"; the unknown token replaced shown as messages show it, in double
   quotes: "word 3: \"angr\" -> anger"), as the line above. */
MORVI_API const char* morvi_suggestions_change(const morvi_suggestions* suggestions, size_t index,
                                               size_t* size);
/* The word number (from 1, in the line as given) where line `index` changes;
   0 past the end. */
MORVI_API size_t morvi_suggestions_word_number(const morvi_suggestions* suggestions, size_t index);
/* The same call under its first name. */
MORVI_API size_t morvi_suggestions_word(const morvi_suggestions* suggestions, size_t index);
/* Whether line `index` is certain: the line has check words, and it is the one
   line the search found (a wrong word or an unknown one within the code's reach,
   a word missing, an extra word, two neighbours swapped, two words run
   together, a word split in two) whose check words and CRC-8 verify, with
   evidence to spare: finding it solved for fewer words than there are check
   words, and what it spent (10 bits for each word solved for or mark out of
   place, log2 of the places and formats chosen among, less the likeness of
   the words solved for to those typed) leaves enough of the check words'
   10 bits each and the CRC-8's 8: 18 bits with three or four check words, so
   that a line with more mistakes passes for it about once in 262,144; 8 with
   two (one wrong or missing word of a long line spends both check words on
   its value and place), so that every single mistake is certain and a line
   with a second one passes for another about once in 256. Its change then ends in ", certain: the
   check words agree". 1 or 0; 0 past the end. A fix is never applied: a
   person's act applies it. */
MORVI_API int morvi_suggestions_certain(const morvi_suggestions* suggestions, size_t index);
/* Without check words: the corrected lines found that verify, shown or not,
   counted up to MORVI_SUGGEST_COUNTED (a count of that many means as many or
   more); 0 for a line with check words, whose search says what it found in
   morvi_suggestions_summary. */
MORVI_API size_t morvi_suggestions_verifying(const morvi_suggestions* suggestions);
#define MORVI_SUGGEST_COUNTED 100u
/* Whether the CRC-8 cannot single out a fix (1 or 0): the search tried so
   many lines as likely as the best that verifies that wrong ones are expected
   among them (a CRC-8 lets about one wrong line in 256 through), or another
   line as likely verifies too. The heading (MORVI_HELP_HEADING) then says how
   many lines verify and that check words would tell which, and the corrected
   lines are given only when they are all of those that verify (at most five;
   otherwise morvi_suggestions_count is 0), none likelier than another. 0 for
   a line with check words, and for NULL.

   Measured (bench crcalone, 2,000 lines a cell, one mistake, tolerant
   reading): the true line first / a wrong line first, or other data taken
   with status 0 / unsettled / refused (nothing verifies), in %, at 13, 27,
   100 and 1000 words:
     a letter mistyped       99.2/0.1/0.7/0     99.4/0.2/0.5/0     98.7/0/1.3/0     98.8/0.1/1.2/0
     a letter dropped        98.5/0.1/1.5/0     98.3/0.1/1.7/0     95.8/0/4.3/0     95/0.1/5/0
     a letter doubled        99.9/0/0.2/0       99.9/0.1/0.1/0     100/0/0.1/0      99.8/0/0.3/0
     two letters swapped     99.6/0/0.4/0       99.7/0.1/0.3/0     99.4/0/0.7/0     99.7/0/0.3/0
     a similar word          5.8/9.7/84.6/0     6.1/18.7/75.3/0    1.6/0.5/98/0     0.6/1.1/98.4/0
     a random word           0.4/10.9/58.5/30.3 0.7/19.2/71/9.2    0.7/0.6/98.8/0   0.2/1.2/98.7/0
     two neighbours swapped  86.9/0.5/12.6/0    69.3/0.5/30.3/0    0/0.7/99.4/0     0.1/1.1/98.9/0
     a word missing          0/10.2/54.3/35.5   0/19.9/69.6/10.6   0/0.4/99.6/0.1   0/0.7/99.3/0
     an extra word           0.3/10.5/59.5/29.8 0.2/20.9/71.3/7.7  0.2/0.7/99.2/0   0.1/0.6/99.4/0
     two words run together  100/0/0/0          100/0/0/0          100/0/0/0        100/0/0/0
     a word split in two     88/0.5/9.7/1.9     88.1/0.8/9.6/1.5   89/0.9/9.3/1     88.6/0.8/9.3/1.4 */
MORVI_API morvi_bool morvi_suggestions_unsettled(const morvi_suggestions* suggestions);
/* The check words (tokens written "+word") of the line searched; 0 for a line
   without them, whose suggestions come from its CRC-8 alone. */
MORVI_API size_t morvi_suggestions_check_words(const morvi_suggestions* suggestions);
/* For a line with check words: one line that says what the search found ("One
   line verifies: the fix is certain (not applied):", "3 lines verify, none
   certain (not applied):", or that none does), owned by the handle; "" (and
   *size 0) for a line without check words. */
MORVI_API const char* morvi_suggestions_summary(const morvi_suggestions* suggestions, size_t* size);
/* The number of nearest words to the first unknown token (at most 5; 0 when
   there is none, or no word of the list is near it). */
MORVI_API size_t morvi_suggestions_nearest_count(const morvi_suggestions* suggestions);
/* Nearest word `index`, nearest first: a word of the list, owned by the
   handle, as morvi_suggestions_line gives its text. */
MORVI_API const char* morvi_suggestions_nearest(const morvi_suggestions* suggestions, size_t index,
                                                size_t* size);
/* Frees a handle of morvi_decode_suggest; NULL is ignored. */
MORVI_API void morvi_suggestions_free(morvi_suggestions* suggestions);

/* ---- Streaming -------------------------------------------------------- */

/* Bytes in, words out and back, a piece at a time, through buffers the caller
   owns, so that a payload of any size needs only the fixed memory of a
   context. The begin calls below stream a payload's bytes (MORVI_FORMAT_BYTES:
   any bytes, as they are); "Streaming a format's text" further down streams
   the digits of MORVI_FORMAT_BINARY, _OCTAL, _HEX, _BASE32 and _BASE64 both
   ways, and decodes the words of every other format too. The words of a
   stream are those of morvi_encode, read by the exact rules
   (MORVI_FLAG_TOLERANT is refused).

   Each step takes an input buffer and an output buffer and advances their
   `pos` by what it read and wrote; `src`/`dst` may be NULL only when
   `size` is 0, and `pos` must not pass `size` (MORVI_ERROR_NULL_ARGUMENT,
   MORVI_ERROR_INVALID_ARGUMENT, and nothing moves). A step returns when its
   input is used up or its output is full: call it again with more room and
   the rest of the input.

   The order of calls: create, then for each stream begin, any number of
   steps, and finish until it reports nothing remaining; then begin again for
   the next stream (a context is reused without allocating). A call out of that
   order (a step before begin or after finish, for instance) returns
   MORVI_ERROR_CALL_ORDER and changes nothing. Any other failure is final for
   the stream: every later step and finish returns the same error, until the
   next begin.

   A context belongs to one thread at a time; the word list must outlive it. */
typedef struct morvi_in_buffer {
    const void* src; /* the input */
    size_t size;     /* its size in bytes */
    size_t pos;      /* bytes read so far; the call moves it */
} morvi_in_buffer;

typedef struct morvi_out_buffer {
    void* dst;   /* where output goes */
    size_t size; /* its capacity in bytes */
    size_t pos;  /* bytes written so far; the call moves it */
} morvi_out_buffer;

/* The CRC-8 that MORVI_FLAG_CHECKSUM carries, continued over `size` more bytes:
   start with crc 0, then give each piece in turn, so that
   morvi_crc8(morvi_crc8(0, a), b) is the CRC of a followed by b. `data` may be
   NULL when size is 0. */
MORVI_API uint8_t morvi_crc8(uint8_t crc, const void* data, size_t size);

typedef struct morvi_stream_encoder morvi_stream_encoder;

/* A new encoding context for the words of `list` (NULL: the shipped list) in
   *encoder, for morvi_stream_encoder_free; NULL on failure. Statuses:
   MORVI_ERROR_NULL_ARGUMENT, MORVI_ERROR_OUT_OF_MEMORY. */
MORVI_API int morvi_stream_encoder_create(const morvi_word_list* list, morvi_stream_encoder** encoder,
                                          morvi_error* error);
/* Frees a context; NULL is ignored. */
MORVI_API void morvi_stream_encoder_free(morvi_stream_encoder* encoder);

/* Starts a stream of `payload_size` bytes (the words begin with a field that
   depends on it). With MORVI_FLAG_CHECKSUM in flags, `crc` is the CRC-8 of the
   whole payload (morvi_crc8), because the checksum comes first in the words:
   a file is read twice, once for its CRC and once for its bytes. Without the
   flag `crc` is ignored. Allowed at any time; drops a stream under way.
   Statuses: MORVI_ERROR_INVALID_ARGUMENT (a flag other than
   MORVI_FLAG_CHECKSUM, or a payload_size of 2^60 bytes or more),
   MORVI_ERROR_NULL_ARGUMENT, MORVI_ERROR_OUT_OF_MEMORY. */
MORVI_API int morvi_stream_encoder_begin(morvi_stream_encoder* encoder, unsigned flags, uint64_t payload_size,
                                         uint8_t crc, morvi_error* error);

/* Reads payload bytes from `in` and writes words to `out` (UTF-8, one space
   between words, no terminating zero), until `in` is used up or `out` is full.
   A word that does not fit is kept and comes first in the next call. Statuses:
   MORVI_ERROR_SIZE_MISMATCH (`in` holds more bytes than the stream has left;
   none is read), MORVI_ERROR_NO_WORD_FOR_VALUE (value: the value; a list of
   fewer than 1024 words), MORVI_ERROR_CALL_ORDER (before begin, or once
   finish was called), MORVI_ERROR_NULL_ARGUMENT,
   MORVI_ERROR_INVALID_ARGUMENT. */
MORVI_API int morvi_stream_encode(morvi_stream_encoder* encoder, morvi_in_buffer* in, morvi_out_buffer* out,
                                  morvi_error* error);

/* Once every payload byte has been given: writes the last words to `out` and
   sets *remaining to the number of bytes still to be written (call again with
   more room while it is not 0; then the stream is done). Statuses:
   MORVI_ERROR_SIZE_MISMATCH (fewer bytes came than announced),
   MORVI_ERROR_CHECKSUM_MISMATCH (with MORVI_FLAG_CHECKSUM: the bytes given
   do not have the `crc` of begin, so the words written would never verify;
   throw them away), MORVI_ERROR_NO_WORD_FOR_VALUE, MORVI_ERROR_CALL_ORDER (before begin),
   MORVI_ERROR_NULL_ARGUMENT, MORVI_ERROR_INVALID_ARGUMENT; *remaining is 0 on
   any failure. */
MORVI_API int morvi_stream_encode_finish(morvi_stream_encoder* encoder, morvi_out_buffer* out,
                                         size_t* remaining, morvi_error* error);

typedef struct morvi_stream_decoder morvi_stream_decoder;

/* A new decoding context for the words of `list` (NULL: the shipped list), as
   morvi_stream_encoder_create. */
MORVI_API int morvi_stream_decoder_create(const morvi_word_list* list, morvi_stream_decoder** decoder,
                                          morvi_error* error);
/* Frees a context; NULL is ignored. */
MORVI_API void morvi_stream_decoder_free(morvi_stream_decoder* decoder);

/* Stream decoding only (every other call refuses it): the text ends as a line
   of a file or a terminal does, so one line break (LF or CR LF) right after
   the last word is no part of it. Without it that line break is read as part
   of the last word, as the exact rules read it. */
#define MORVI_FLAG_FINAL_LINE_BREAK 0x100u

/* Stream decoding only: a text the exact reading refuses is read again whole,
   as morvi_decode reads it with the flags of begin (MORVI_FLAG_TOLERANT and
   the check-words field are taken with this flag, for that second reading
   only), so that a stream of typed words gets the reading, the refusal and
   the suggestions that the same words get given whole. The context keeps the
   text, and holds back the output, while each is at most
   MORVI_READ_AGAIN_LIMIT bytes (both in memory: up to twice the limit):
   decode then writes nothing and refuses nothing, and finish writes the
   output of whichever reading decided, or refuses as the second reading
   does (status, place and value, and morvi_stream_decoder_refused and
   _explain as that refusal tells it). Once the output passes the limit, what
   was held is written and the stream goes on as one without the flag (its
   output is the caller's: never withdrawn, nor written twice); once the text
   passes it, likewise, and a text already refused is refused as the exact
   reading refused it. morvi_stream_decoder_suggest says which. */
#define MORVI_FLAG_READ_AGAIN 0x200u
#define MORVI_READ_AGAIN_LIMIT ((size_t)16 << 20)

/* Stream decoding with MORVI_FLAG_READ_AGAIN, for a caller that can take back
   what the stream wrote (a file it cuts back, a buffer it empties): the
   output is not held back but written as the exact reading makes it, and only
   the text is kept (at most MORVI_READ_AGAIN_LIMIT bytes). When the second
   reading decides, the finish call that reads the text again writes nothing
   and returns MORVI_OK with *remaining 1, and morvi_stream_decoder_rewound
   is 1 from then on: every byte the stream wrote before that call is to be
   thrown away, and the finish calls after it give the second reading's
   output from its first byte. Without MORVI_FLAG_READ_AGAIN it does nothing. */
#define MORVI_FLAG_WRITE_THROUGH 0x400u

/* Stream decoding: the caller keeps every piece of text it gives, unchanged
   and where it gave it, until the next begin or the context is freed (a file
   it has mapped, a text it holds whole). Pieces that follow one another in
   memory are then not copied when the text is kept (MORVI_FLAG_READ_AGAIN, a
   line with check words); a piece anywhere else is, with the text before it. */
#define MORVI_FLAG_TEXT_STAYS 0x800u

/* Stream decoding: long stretches of words (a piece of text of a few hundred
   KiB or more with room for its output) are read in parts on up to four of
   the processor's cores at once, where the system has threads a library may
   start (Linux; threads kept for it once started). The bytes, the refusals
   and the order of calls are those of one loop. */
#define MORVI_FLAG_PARALLEL 0x1000u

/* Starts a stream of words, with the checksum setting of the encoding side
   (MORVI_FLAG_CHECKSUM or 0), MORVI_FLAG_FINAL_LINE_BREAK,
   MORVI_FLAG_WRITE_THROUGH, MORVI_FLAG_TEXT_STAYS and MORVI_FLAG_PARALLEL
   when given, and
   MORVI_FLAG_READ_AGAIN with the flags of its second reading.
   Allowed at any time; drops a stream under way. Statuses:
   MORVI_ERROR_INVALID_ARGUMENT (MORVI_FLAG_TOLERANT or check words without
   MORVI_FLAG_READ_AGAIN, or an unknown flag), MORVI_ERROR_NULL_ARGUMENT. */
MORVI_API int morvi_stream_decoder_begin(morvi_stream_decoder* decoder, unsigned flags, morvi_error* error);

/* Reads words from `in` and writes payload bytes to `out`, until `in` is used
   up or `out` is full. A word may be cut anywhere by the end of `in`: it is
   kept and completed by the next call. The bytes near the end of the stream
   (at most three) come only with finish, once the stream's end is known.

   The payload is checked only at finish: bytes written before it are not to
   be trusted (nor acted on) until finish returns MORVI_OK.

   Statuses: MORVI_ERROR_UNKNOWN_WORD (offset, length: the word in bytes,
   counted from the start of the stream's text, the length of one far longer
   than any word only as far as it was read; value: its number, from 1),
   MORVI_ERROR_VALUE_OUT_OF_RANGE (a word from position 1024 on; value: that
   position), MORVI_ERROR_CALL_ORDER (before begin, or once finish was
   called), MORVI_ERROR_NULL_ARGUMENT, MORVI_ERROR_INVALID_ARGUMENT. */
MORVI_API int morvi_stream_decode(morvi_stream_decoder* decoder, morvi_in_buffer* in, morvi_out_buffer* out,
                                  morvi_error* error);

/* The end of the words: reads the last word, checks the stream and its
   checksum and writes the last bytes to `out`. *remaining is not 0 while
   bytes remain for a call with more room; 0 once the stream is done.

   Only MORVI_OK with *remaining 0 means the payload came whole and (with the
   checksum on) verified. On any failure, every byte this stream has written,
   in earlier calls too, is to be thrown away: it may be wrong. Statuses:
   MORVI_ERROR_CHECKSUM_MISMATCH, MORVI_ERROR_NO_WORDS (no text at all),
   MORVI_ERROR_MALFORMED (too few words for their padding count), MORVI_ERROR_UNKNOWN_WORD and
   MORVI_ERROR_VALUE_OUT_OF_RANGE (the last word, as for morvi_stream_decode),
   MORVI_ERROR_CALL_ORDER (before begin), MORVI_ERROR_NULL_ARGUMENT,
   MORVI_ERROR_INVALID_ARGUMENT; *remaining is 0 on any failure.

   A line with check words (a "+word" token in a text of at most about 1.6 MB)
   is short: from that token on, decode only keeps the text, and finish reads
   the line whole as morvi_decode does, with its output (the bytes written
   before are its start) or its refusal (status, place and value, and
   morvi_stream_decoder_refused and _explain as that refusal tells it:
   MORVI_ERROR_CHECK_WORDS_MISMATCH, MORVI_ERROR_OTHER_FORMAT, ...). Its check
   words carry the CRC-8: a stream begun without MORVI_FLAG_CHECKSUM has read
   the line's first bytes as payload, and a line that verifies is refused
   with MORVI_ERROR_INVALID_ARGUMENT; begin with the checksum. */
MORVI_API int morvi_stream_decode_finish(morvi_stream_decoder* decoder, morvi_out_buffer* out,
                                         size_t* remaining, morvi_error* error);

/* 1 once finish has started this stream's output again from its first byte
   (MORVI_FLAG_WRITE_THROUGH): what the stream wrote before is not its
   output. 0 before, for any other stream, and for NULL. */
MORVI_API morvi_bool morvi_stream_decoder_rewound(const morvi_stream_decoder* decoder);

/* The number of words this stream has read so far (0 for NULL): after a
   failure, how far the text came. */
MORVI_API uint64_t morvi_stream_decoder_word_count(const morvi_stream_decoder* decoder);

/* After this stream failed with MORVI_ERROR_UNKNOWN_WORD or
   MORVI_ERROR_VALUE_OUT_OF_RANGE: the word refused, as the text gave it (its
   first bytes only when it is far longer than any word; zero-terminated),
   with its length in *size and its number (from 1) in *number, either of
   which may be NULL. Owned by the context until its next begin. NULL, with 0
   in both, when this stream refused no word (an empty word gives "" and 0). */
MORVI_API const char* morvi_stream_decoder_refused(const morvi_stream_decoder* decoder, size_t* size,
                                                   uint64_t* number);

/* After finish refused a text read again (MORVI_FLAG_READ_AGAIN): in
   *suggestions a new handle for morvi_suggestions_free, what
   morvi_decode_suggest gives for that text with the flags of begin (its
   explanation is the account of the refusal finish returned, which
   morvi_stream_decoder_explain gives too); NULL on any other status.
   The text stays with the context until its next begin. Statuses:
   MORVI_ERROR_INPUT_TOO_LARGE (value: MORVI_READ_AGAIN_LIMIT; the text passed
   it and was not read again), MORVI_ERROR_OUTPUT_TOO_LARGE (value: the same;
   the output passed it before the exact reading refused, and went to the
   caller), MORVI_ERROR_CALL_ORDER (no text of this stream was refused by a
   second reading: none was begun with the flag, or none has been refused,
   or finish has not yet been called), MORVI_ERROR_NULL_ARGUMENT,
   MORVI_ERROR_OUT_OF_MEMORY. */
MORVI_API int morvi_stream_decoder_suggest(const morvi_stream_decoder* decoder, morvi_suggestions** suggestions,
                                           morvi_error* error);

/* ---- Streaming a format's text --------------------------------------- */

/* The digits of a radix format (binary, octal, hex, Base32, Base64) to words
   and back, a piece at a time, with the same words, digits and refusals as
   morvi_encode and morvi_decode give for the whole text. Their words start
   with a field that depends on the number of digits and, with the checksum,
   on the CRC-8 of the payload the digits make, so encoding reads the text
   twice: once through a scanner for that number and CRC (and its refusal,
   before any word is written), then through the encoder.

     morvi_text_scanner* scan;
     morvi_text_scanner_create(MORVI_FORMAT_BASE64, &scan, NULL);
     for each piece: morvi_text_scan(scan, piece, piece_size, &error);
     morvi_text_scan_finish(scan, &digits, &crc, &error);
     morvi_stream_encoder_begin_format(enc, MORVI_FORMAT_BASE64, flags, digits, crc, &error);
     for each piece again: morvi_stream_encode(enc, &in, &out, &error) ...

   A scanner takes no word list and holds no more than a few bytes of text. */
typedef struct morvi_text_scanner morvi_text_scanner;

/* A new scanner for the text of `format` in *scanner, for
   morvi_text_scanner_free; NULL on failure. Statuses:
   MORVI_ERROR_INVALID_ARGUMENT (a format whose text does not stream: decimal,
   ascii, ansi, unicode, latlong; MORVI_FORMAT_BYTES is taken, any bytes
   counting one each), MORVI_ERROR_NULL_ARGUMENT, MORVI_ERROR_OUT_OF_MEMORY. */
MORVI_API int morvi_text_scanner_create(int format, morvi_text_scanner** scanner, morvi_error* error);
/* The same, with flags: MORVI_FLAG_CHECKSUM takes the CRC-8 as above; without
   it (flags 0, for words made without the checksum) the digits are only checked
   and counted, and morvi_text_scan_finish gives crc 0. Any other flag:
   MORVI_ERROR_INVALID_ARGUMENT. */
MORVI_API int morvi_text_scanner_create_flags(int format, unsigned flags, morvi_text_scanner** scanner,
                                              morvi_error* error);
/* Frees a scanner; NULL is ignored. */
MORVI_API void morvi_text_scanner_free(morvi_text_scanner* scanner);

/* Reads the next `size` bytes of the text (`text` may be NULL when size is 0).
   The refusals are those of morvi_encode, with offset and length counted in
   the whole text: bytes that are not UTF-8, wherever they are, are refused
   with MORVI_ERROR_NOT_UTF8; else the first character outside the alphabet
   (the padding sign =, the x of 0x; hex and Base32 digits are taken in either
   case; spaces, tabs and line breaks between digits are passed over, as
   morvi_encode passes over them) with MORVI_ERROR_INVALID_SYMBOL. So a text with a character
   outside the alphabet is refused only once it is read to its end, by finish;
   one that is not UTF-8 as soon as that is seen (or by finish, for a sequence
   cut by the end of a piece). A refusal is final: every later call returns
   it. Statuses: MORVI_ERROR_NOT_UTF8, MORVI_ERROR_CALL_ORDER (after finish),
   MORVI_ERROR_NULL_ARGUMENT. */
MORVI_API int morvi_text_scan(morvi_text_scanner* scanner, const void* text, size_t size, morvi_error* error);

/* The end of the text: *digits receives the number of digits, spaces and
   line breaks not counted (bytes for MORVI_FORMAT_BYTES) and *crc the CRC-8 of the payload they make, the two
   values morvi_stream_encoder_begin_format takes; both 0 on failure. Statuses:
   MORVI_ERROR_INVALID_SYMBOL and MORVI_ERROR_NOT_UTF8 (as morvi_text_scan
   says), MORVI_ERROR_NULL_ARGUMENT. The scanner is done: only
   finish may be called again, giving the same answer. */
MORVI_API int morvi_text_scan_finish(morvi_text_scanner* scanner, uint64_t* digits, uint8_t* crc,
                                     morvi_error* error);

/* Starts a stream of the text of `format` in the encoder: MORVI_FORMAT_BYTES
   as morvi_stream_encoder_begin does (`size` its bytes), or a radix format,
   `size` being the text's number of digits and `crc` (with
   MORVI_FLAG_CHECKSUM) the CRC-8 of their payload, as morvi_text_scan_finish
   gives them. morvi_stream_encode then reads the digits; a character outside
   the alphabet stops it with MORVI_ERROR_INVALID_SYMBOL (offset: from the
   start of the text; length: as far as that call's input shows it), digits
   past `size` with MORVI_ERROR_SIZE_MISMATCH (none is read), and
   morvi_stream_encode_finish refuses fewer digits with
   MORVI_ERROR_SIZE_MISMATCH and, with the checksum, digits whose payload does
   not have `crc` with MORVI_ERROR_CHECKSUM_MISMATCH (a text that changed
   after it was scanned: its words are wrong, throw them away); its
   *remaining is then not 0 while words remain, without being their size.
   Statuses of
   the call: those of morvi_stream_encoder_begin, and
   MORVI_ERROR_INVALID_ARGUMENT for a format whose text does not stream, or
   more digits than a stream can hold. */
MORVI_API int morvi_stream_encoder_begin_format(morvi_stream_encoder* encoder, int format, unsigned flags,
                                                uint64_t size, uint8_t crc, morvi_error* error);

/* Starts a stream of words in the decoder that gives the text of `format`
   (any format; MORVI_FORMAT_BYTES as morvi_stream_decoder_begin does): the
   same text as morvi_decode, in UTF-8, without a terminating zero. The digits
   of a radix format come as the words are read; the text of the other
   formats as soon as it is certain (decimal and latlong, whose words hold one
   number, at finish). As with bytes, nothing written is to be trusted before
   finish returns MORVI_OK.

   morvi_stream_decode_finish also refuses what morvi_decode refuses of the
   payload, once the words check out, as morvi_decode does:
   MORVI_ERROR_TOO_LONG_FOR_NUMBER (decimal, latlong: more than 64 bits),
   MORVI_ERROR_INVALID_NUMBER (a lat-long whose fields lie out of range;
   value: the field) and MORVI_ERROR_LONE_SURROGATE (unicode: offset and
   length of the first lone surrogate in the payload's bytes). Flags and statuses
   otherwise as morvi_stream_decoder_begin, and MORVI_ERROR_INVALID_ARGUMENT
   for a value that is not a format. */
MORVI_API int morvi_stream_decoder_begin_format(morvi_stream_decoder* decoder, int format, unsigned flags,
                                                morvi_error* error);

/* ---- For a person typing ---------------------------------------------- */

/* The name a person is shown for a format, as the window lists it: "Binary",
   "Octal", "Decimal", "Hex", "Base32", "Base64", "File" (MORVI_FORMAT_BYTES),
   "ASCII", "ANSI", "UNICODE", "Lat-Long". Static storage; NULL for a value
   that is not a format. morvi_format_from_name reads every one of them back. */
MORVI_API const char* morvi_format_label(int format);

/* Word completion: the positions in `list` (NULL: the shipped list) of the
   words that start with `letters` (UTF-8, `letters_size` bytes; may be NULL
   when letters_size is 0, which every word starts with), in the order the
   window proposes them: by their letters, a word before the longer words it
   begins, words equal but for letter case in list order. Letter case and the
   composition of accents are ignored as MORVI_FLAG_TOLERANT ignores them ("SS"
   begins a word with "ß"), and letters are never cut from their accent ("e"
   does not begin "été", "é" begins it). The first `capacity`
   of them go to slots[0..*count-1] (*count <= capacity); give
   morvi_word_list_word_text a position for its word. Letters that are not UTF-8 match no word (*count 0,
   MORVI_OK). Statuses: MORVI_ERROR_NULL_ARGUMENT (count NULL, or letters or
   slots NULL with a size that is not 0). */
MORVI_API int morvi_complete(const morvi_word_list* list, const char* letters, size_t letters_size,
                             size_t* slots, size_t capacity, size_t* count, morvi_error* error);

#ifdef __cplusplus
}
#endif

/* The calls only tools need, outside the stable promise. */
#include "morvi/morvi_tools.h"

#endif /* MORVI_H */
