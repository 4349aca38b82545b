/* Morvi: the calls a tool needs, outside the stable promise of morvi.h.

   morvi.h includes this header, so a program sees these calls too; a program
   that means to stay within the stable API uses none of them. What this header
   declares may change in a minor version (a call may gain an argument, a
   text change its wording); a program that uses it checks morvi_version_number() against the
   version it was built for. The conventions of morvi.h hold here as well.

   Here: the check of a word list file with every problem, the window's form of
   a list, the account of a refusal for a person (the library's and a tool's own), the help shown under the
   proposals for a line that does not decode, and what a binding in another
   language mirrors of the headers (struct layouts, flags, formats, limits), asked of
   the library at run time. */
#ifndef MORVI_TOOLS_H
#define MORVI_TOOLS_H

#include "morvi/morvi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Checking a word list file ---------------------------------------- */

/* Every problem of a word list file, where loading names only the first: for
   a tool that checks a list before it is used. */
typedef struct morvi_list_check morvi_list_check;
/* Checks the bytes of a list file (read as morvi_word_list_load_memory reads
   them) and gives in *check a new handle for morvi_list_check_free, which holds
   each problem as the error loading would give for it, by line. MORVI_OK
   whether or not the list has problems; NULL in *check on failure. Statuses:
   MORVI_ERROR_NULL_ARGUMENT, MORVI_ERROR_OUT_OF_MEMORY. */
MORVI_API int morvi_word_list_check_memory(const void* bytes, size_t size, morvi_list_check** check,
                                           morvi_error* error);
/* The number of problems (0: the list loads); 0 for NULL. */
MORVI_API size_t morvi_list_check_problem_count(const morvi_list_check* check);
/* Problem `index` (from 0), owned by the handle; NULL past the end. */
MORVI_API const morvi_error* morvi_list_check_problem(const morvi_list_check* check, size_t index);
/* The number of word lines, those past 2048 included. */
MORVI_API size_t morvi_list_check_word_count(const morvi_list_check* check);
/* 1 when the first four letters of each word (letter case and the
   composition of accents ignored, as MORVI_FLAG_TOLERANT reads them) tell it
   from every other word, so that a reader may cut words short; else 0, with
   the first line whose word starts as an earlier one does in *line and that
   earlier word's line in *other_line (either may be NULL). */
MORVI_API morvi_bool morvi_list_check_unique_prefixes(const morvi_list_check* check, size_t* line,
                                                      size_t* other_line);
/* What exactly is wrong in problem `index` (from 0), for a person, as a message
   adds it to the problem's morvi_error.message: "\"anger\" is also on line 4",
   "\"ab\\u{200B}c\" at character 3", "1100 words, at least 1024", "the file is
   UTF-16 BE; a word list is UTF-16 LE with a byte-order mark, or UTF-8". A word
   is shown in double quotes, with invisible characters, quotes and backslashes
   escaped. UTF-8, zero-terminated, owned by the handle, with its length in
   *size when size is not NULL; NULL (and *size 0) past the end. */
MORVI_API const char* morvi_list_check_detail(const morvi_list_check* check, size_t index, size_t* size);
/* The line (from 1) of problem `index`, also where the error's value holds
   something else (MORVI_ERROR_TOO_MANY_WORDS: the line of word 2049); 0 for a
   problem of the whole file and past the end. */
MORVI_API size_t morvi_list_check_line(const morvi_list_check* check, size_t index);
/* The form the file was read as, for a person: "UTF-16 LE" (with a byte-order
   mark), "UTF-8 with a byte-order mark", "UTF-8", or a form that is refused
   ("UTF-16 BE", "UTF-16 LE without a byte-order mark", "UTF-32 LE", "UTF-32 BE",
   "binary data"). Static storage; "" for NULL and for a file refused on its
   size alone (none of it is read). */
MORVI_API const char* morvi_list_check_form(const morvi_list_check* check);
/* 1 when the words of the file were read (a form that is accepted, and not
   larger than MORVI_WORD_LIST_MAX_SIZE), so that the word count and
   morvi_list_check_unique_prefixes describe the list; else 0 (and for NULL). */
MORVI_API morvi_bool morvi_list_check_words_read(const morvi_list_check* check);
/* Frees a handle of morvi_word_list_check_memory; NULL is ignored. */
MORVI_API void morvi_list_check_free(morvi_list_check* check);

/* The bytes of a list file holding the words of `list` (NULL: the shipped
   list) in order, in the form the window reads: UTF-16 LE with a byte-order
   mark, each word followed by CR LF, no comment. On MORVI_OK *out is a buffer
   for morvi_free and *out_size its size; on failure NULL and 0. Statuses:
   MORVI_ERROR_NULL_ARGUMENT (out or out_size NULL), MORVI_ERROR_OUT_OF_MEMORY. */
MORVI_API int morvi_word_list_file_bytes(const morvi_word_list* list, void** out, size_t* out_size,
                                         morvi_error* error);

/* ---- The account of a refusal, for a person ---------------------------- */

/* What a person is told about a refused encode, one line for each fault:
   "WHERE: MESSAGE: DETAIL", with WHERE or DETAIL left out (and its ": ") where
   there is none, in UTF-8. WHERE is "input, character 4" (characters of the
   input counted from 1), "input, line 3, character 1" (a lat-long of several
   lines) or "input, at its end" (a field missing); MESSAGE is
   morvi_error.message, except that a lat-long refused as text reads "Invalid
   Lat-Long String"; DETAIL says what exactly is wrong, the input's character
   shown as in morvi_list_check_detail:
     input, character 2: Invalid Hex String: "G" is not one of its digits
     input, character 3: Invalid Decimal String: "a" is no digit
     input: Invalid Decimal String: above 18446744073709551615
     input, line 3, character 1: Invalid Lat-Long String: field 3 (latitude seconds, 0 to 59)
     input, character 4: Text Not UTF-8: the byte 0xE9 starts no UTF-8 character; encode it as file ...
   Encodes as morvi_encode does with the same arguments (the words are only
   counted) and returns the same status and error. On a status of the input,
   *text is a zero-terminated buffer for morvi_free, its length in *text_size
   (which may be NULL); on MORVI_OK and on MORVI_ERROR_NULL_ARGUMENT,
   MORVI_ERROR_INVALID_ARGUMENT and a failure to allocate it, *text is NULL. */
MORVI_API int morvi_encode_explain(const morvi_word_list* list, int format, const void* input,
                                   size_t input_size, unsigned flags, char** text, size_t* text_size,
                                   morvi_error* error);

/* After the scan was refused: what a person is told, as morvi_encode_explain
   tells it for the whole text ("input, character 5: Invalid Base32 String:
   \"1\" is not one of its digits"). On MORVI_OK *text is a zero-terminated
   buffer for morvi_free, its length in *text_size (which may be NULL), or
   NULL when the scan has not been refused. Statuses:
   MORVI_ERROR_NULL_ARGUMENT (scanner or text NULL), MORVI_ERROR_OUT_OF_MEMORY. */
MORVI_API int morvi_text_scan_explain(const morvi_text_scanner* scanner, char** text, size_t* text_size,
                                      morvi_error* error);

/* After this stream failed: what a person is told, in the form of
   morvi_suggestions_explanation for a line read by the exact rules (a stream
   with no word at all reads "input: No Words To Decode: ..."). On MORVI_OK
   *text is a zero-terminated buffer for morvi_free, with its length in
   *text_size (which may be NULL), or NULL when the stream has not failed.
   Statuses: MORVI_ERROR_NULL_ARGUMENT (decoder or text NULL),
   MORVI_ERROR_OUT_OF_MEMORY. */
MORVI_API int morvi_stream_decoder_explain(const morvi_stream_decoder* decoder, char** text,
                                           size_t* text_size, morvi_error* error);

/* What exactly is wrong in a refusal a program makes of its own, with no text
   of the library's refused (a limit of its own, a file it reads twice), as a
   tool adds it after the status's message: "WHERE: MESSAGE: DETAIL", WHERE
   being the tool's name for the file or stream. The DETAIL for `status`:
     MORVI_ERROR_INPUT_TOO_LARGE      value: the limit in bytes
                                      "more than 16 MiB of text; only file and the digits of
                                      binary, octal, hex, base32 and base64 take more"
     MORVI_ERROR_OUTPUT_TOO_LARGE     value: the limit in bytes
                                      "more than 16 MiB of text; decode as file to get the bytes"
     MORVI_ERROR_INPUT_TOO_LARGE_TO_READ_TWICE  value: the limit in bytes
                                      "more than 256 MiB that cannot be read twice (the first
                                      word needs its length); name a file instead"
     MORVI_ERROR_OUTPUT_IS_INPUT      name: the input as the person knows it
                                      "the same file as standard input"
     MORVI_ERROR_READ_FAILED          a file that changed between two readings (a failed
                                      system call has the system's reason instead)
                                      "the file changed while it was read"
     MORVI_ERROR_NO_WORD_FOR_VALUE    value: the value  "no word for the value 1030"
     MORVI_ERROR_OUT_OF_MEMORY        "the input is too large for the memory available"
   (a limit that is no whole number of MiB is given in bytes). name may be
   NULL where the status does not use it (UTF-8, zero-terminated). On MORVI_OK
   *text is a zero-terminated buffer for morvi_free, with its length in
   *text_size (which may be NULL): "" for any other status. Statuses:
   MORVI_ERROR_NULL_ARGUMENT (text NULL), MORVI_ERROR_OUT_OF_MEMORY. */
MORVI_API int morvi_refusal_detail(int status, uint64_t value, const char* name, char** text,
                                   size_t* text_size, morvi_error* error);

/* What a person is told about the line's refusal, in the form of
   morvi_encode_explain: one line for each fault, joined by line breaks
   (U+000A). Read by the tolerant rules, each unknown token (the first five)
   has its own line, with its place and its nearest words, and one more line
   counts the rest:
     input: Wrong Token used: word 2 of 4: "lamq" is not in the word list; nearest: lamp, lab
   by the exact rules the first: `input: Wrong Token used: token 2: "lamq"`
   ("token 2 is empty"). Other refusals of the words:
     input: Data Checksum Mismatch: a word is wrong, missing or in the wrong place
     input, word 2: Word Carries No Data: "w1030" is word 1030 of the list; ...
     decoded text, unit 2: Lone Surrogate In Text: U+D800 has no UTF-8 form; ...
   Owned by the handle, zero-terminated, its length in *size when size is not
   NULL; "" for a line that decodes, NULL (and *size 0) for NULL. */
MORVI_API const char* morvi_suggestions_explanation(const morvi_suggestions* suggestions, size_t* size);
/* The number of tokens of the line that are no word of the list, and of all
   its tokens, as the line was read (0 for a line that is not UTF-8, and for
   NULL). With MORVI_FLAG_CHECKSUM, corrected lines are looked for when the
   line has at most one unknown token and at most MORVI_SUGGEST_MAX_WORDS
   tokens. */
MORVI_API size_t morvi_suggestions_unknown_count(const morvi_suggestions* suggestions);
MORVI_API size_t morvi_suggestions_word_count(const morvi_suggestions* suggestions);

/* What a person is shown with the corrected lines of `suggestions` (a line
   decoded with MORVI_FLAG_CHECKSUM), the same texts in every front end:
     MORVI_HELP_HEADING  the line above them: "One line with one likely mistake
                         undone verifies (not applied):", "3 lines with one
                         likely mistake undone verify, likeliest first (not
                         applied):", "No line with one likely mistake undone
                         verifies.", for a line of more than
                         MORVI_SUGGEST_MAX_WORDS words, "No search for likely
                         mistakes in a line of more than 4096 words.", or,
                         when the CRC-8 cannot tell the lines apart
                         (morvi_suggestions_unsettled), "3 lines of words
                         verify and the CRC-8 cannot tell which was meant;
                         check words would. Each as likely (not applied):"
                         (with "None shown." for the last words when more
                         than five verify)
     MORVI_HELP_CAUTION  the line under them: "A CRC-8 lets some wrong lines
                         through (two swapped words about 1 in 150): check a
                         suggestion against the source; check words make a fix
                         certain."; "" when there is no corrected line.
     MORVI_HELP_NEAREST  the line about the first unknown token and its nearest
                         words: "Nearest to \"royay\": royal, ..." (the token
                         quoted as messages show it); "" when the token is empty
                         or no word is near it.
   Static storage or owned by the handle, zero-terminated, its length in *size
   when size is not NULL; NULL (and *size 0) for NULL or another `part`. */
#define MORVI_HELP_HEADING 1
#define MORVI_HELP_CAUTION 2
#define MORVI_HELP_NEAREST 3
MORVI_API const char* morvi_suggestions_help(const morvi_suggestions* suggestions, int part, size_t* size);

/* ---- What a binding mirrors ------------------------------------------- */

/* The layout of the structs a caller fills or reads, as this library was
   built (a binding that cannot read the C header, or runs where a size_t is
   another size than its own, asks instead of writing the numbers down):
   morvi_struct_size gives sizeof the struct (0 for another value);
   morvi_struct_offset the offset of a field in it (SIZE_MAX for a field the
   struct does not have). */
#define MORVI_STRUCT_ERROR 1      /* morvi_error */
#define MORVI_STRUCT_IN_BUFFER 2  /* morvi_in_buffer */
#define MORVI_STRUCT_OUT_BUFFER 3 /* morvi_out_buffer */
#define MORVI_FIELD_STATUS 1      /* morvi_error */
#define MORVI_FIELD_OFFSET 2      /* morvi_error */
#define MORVI_FIELD_LENGTH 3      /* morvi_error */
#define MORVI_FIELD_VALUE 4       /* morvi_error */
#define MORVI_FIELD_MESSAGE 5     /* morvi_error */
#define MORVI_FIELD_RESERVED 6    /* morvi_error */
#define MORVI_FIELD_DATA 7        /* src of morvi_in_buffer, dst of morvi_out_buffer */
#define MORVI_FIELD_SIZE 8        /* both buffers */
#define MORVI_FIELD_POS 9         /* both buffers */
MORVI_API size_t morvi_struct_size(int structure);
MORVI_API size_t morvi_struct_offset(int structure, int field);

/* The formats are numbered from 1 to morvi_format_count(), with no gap (a
   later version adds formats at the end): with morvi_format_name and
   morvi_format_label, a binding lists them all. */
MORVI_API size_t morvi_format_count(void);

/* The flag of a name ("checksum", "tolerant", "final-line-break",
   "read-again", "write-through", "text-stays", "parallel"), 0 for any other name or NULL; morvi_flag_name the name of
   one flag, NULL for a value that is not exactly one flag. Static storage. Flags are bits: a binding
   lists them with morvi_flag_name(1u << k) for k from 0 to 31. "check-words"
   is the lowest bit of the check-words field, MORVI_FLAG_CHECK_WORDS(1): k
   check words are k times it (alone, it asks for one check word, which encode
   refuses). */
MORVI_API unsigned morvi_flag_from_name(const char* name);
MORVI_API const char* morvi_flag_name(unsigned flag);

/* A limit of this library by name, 0 for any other name or NULL:
   "read-again" (MORVI_READ_AGAIN_LIMIT, bytes), "check-words-min" and
   "check-words-max" (the k that encode takes: 2 and 4),
   "check-words-line" (MORVI_CHECK_WORDS_MAX_LINE, words),
   "word-list-size" (MORVI_WORD_LIST_MAX_SIZE, bytes), "suggest-words"
   (MORVI_SUGGEST_MAX_WORDS, words). */
MORVI_API size_t morvi_limit_from_name(const char* name);

#ifdef __cplusplus
}
#endif

#endif /* MORVI_TOOLS_H */
