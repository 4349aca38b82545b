"""Morvi: data to a line of ordinary words and back.

Every word of the line stands for 10 bits of the payload; with the checksum on
(the default here) a CRC-8 in the words catches most mistyped words.

    >>> import morvi
    >>> morvi.encode("C0FFEE")
    'catch royal zone step'
    >>> morvi.decode("Catch royal zone step")
    'C0FFEE'

Text goes in and comes out as ``str`` for the text formats (binary, octal,
decimal, hex, base32, base64, ascii, ansi, unicode, latlong) and as ``bytes``
for ``file``. Every refusal is a :class:`MorviError` (a ``ValueError``) that
says what is wrong and where, in the caller's units: characters of a ``str``,
bytes of ``bytes``.

This package calls the Morvi library (libmorvi.so.1, or morvi.dll) through
ctypes: a copy beside the package, else the system's.
"""
from __future__ import annotations

import ctypes
import io
import os
from collections import deque
from dataclasses import dataclass
from typing import TYPE_CHECKING, BinaryIO, Callable, Iterator, Optional, TextIO, Union, overload

if TYPE_CHECKING:
    from _typeshed import WriteableBuffer

from . import _native
from ._native import lib

__all__ = [
    "FORMATS", "MorviError", "Suggestion", "Suggestions", "WordList", "WordReader", "WordWriter",
    "crc8", "decode", "encode", "suggest",
]

__version__: str = lib.morvi_version_string().decode()

#: The format names, as ``format=`` takes them (in any case; ``bytes`` and
#: ``lat-long`` are read too).
_BYTES_FORMAT = _native.BYTES_FORMAT
FORMATS: tuple[str, ...] = tuple("file" if f == _BYTES_FORMAT else lib.morvi_format_name(f).decode()
                                 for f in range(1, _native.FORMAT_COUNT + 1))
# Statuses whose offset and length locate the fault in the input the call was given.
_PLACED = {code for code in range(256) if lib.morvi_status_name(code).decode() in {
    "MORVI_ERROR_INVALID_SYMBOL", "MORVI_ERROR_UNKNOWN_WORD", "MORVI_ERROR_INVALID_NUMBER",
    "MORVI_ERROR_NOT_UTF8", "MORVI_ERROR_NOT_IN_CODE_PAGE"}}
_CHUNK = 1 << 16


class MorviError(ValueError):
    """A refusal of the library: what is wrong, and where.

    Attributes:
        status: the status's name, ``"MORVI_ERROR_UNKNOWN_WORD"``.
        code: its number.
        message: the message a user is shown, ``"Wrong Token used"``.
        detail: what exactly is wrong (``'"stpe" is not in the word list;
            nearest: step, ...'``), or ``""``.
        where: the place as a person reads it (``"input, character 4"``), or ``""``.
        explanation: the whole account, one line per fault, ``WHERE: MESSAGE: DETAIL``.
        position: where the fault starts, from 0, in the caller's units
            (characters of a ``str``, bytes of ``bytes``), or ``None`` when the
            fault has no place in the input (a checksum that does not match).
        length: the fault's length in the same units, or ``None``.
        value: what the status says it holds (the word's number, from 1, for
            an unknown word; the field of a lat-long; 0 else).
        suggestions: for a line that does not decode, the nearest words and
            the corrected lines (:class:`Suggestions`), else ``None``.
    """

    def __init__(self, error: _native.Error, explanation: str = "", position: Optional[int] = None,
                 length: Optional[int] = None, suggestions: Optional["Suggestions"] = None) -> None:
        self.code: int = error.status
        self.status: str = lib.morvi_status_name(error.status).decode()
        self.message: str = (error.message or b"").decode() or lib.morvi_status_message(error.status).decode()
        self.value: int = error.value
        self.explanation: str = explanation
        self.position = position
        self.length = length
        self.suggestions = suggestions
        self.where, self.detail = _split_explanation(explanation.split("\n", 1)[0], self.message)
        super().__init__(explanation.split("\n", 1)[0] if explanation else self.message)


def _split_explanation(line: str, message: str) -> tuple[str, str]:
    """WHERE and DETAIL of one line "WHERE: MESSAGE: DETAIL" (either may be left out)."""
    if not line:
        return "", ""
    parts = line.split(": ", 2)
    if len(parts) == 3:
        return parts[0], parts[2]
    if len(parts) == 2:
        if parts[0] == message or not (parts[0].startswith("input") or parts[0].startswith("decoded")):
            return "", parts[1]
        return parts[0], ""
    return "", ""


def _units(source: Union[str, bytes], encoded: bytes, offset: int, length: int) -> tuple[int, int]:
    """A byte offset and length in `encoded` (the UTF-8 of `source`) in the units of `source`."""
    if isinstance(source, bytes):
        return offset, length
    start = len(encoded[:offset].decode("utf-8", "replace"))
    return start, len(encoded[offset:offset + length].decode("utf-8", "replace"))


def _format(name: str) -> int:
    if not isinstance(name, str):
        raise TypeError(f"format must be a str, not {type(name).__name__}")
    number = int(lib.morvi_format_from_name(name.encode()))
    if not number:
        raise ValueError(f"unknown format {name!r}: one of {', '.join(FORMATS)}")
    return number


def _input(data: Union[str, bytes], number: int, what: str) -> bytes:
    if number == _BYTES_FORMAT:
        if isinstance(data, str):
            raise TypeError(f"{what} of the file format must be bytes, not str")
        return bytes(data)
    if not isinstance(data, str):
        raise TypeError(f"{what} of a text format must be a str, not {type(data).__name__} "
                        "(use format='file' for bytes)")
    return data.encode("utf-8")


def _flags(checksum: bool, tolerant: bool = False, check_words: int = 0) -> int:
    if check_words and check_words not in _native.CHECK_WORDS:
        raise ValueError(f"check_words must be 0 or one of {_native.CHECK_WORDS}, not {check_words!r}")
    return ((_native.FLAG_CHECKSUM if checksum else 0) | (_native.FLAG_TOLERANT if tolerant else 0)
            | check_words << _native.CHECK_WORDS_SHIFT)


def _list_handle(word_list: Optional["WordList"]) -> Optional[int]:
    return None if word_list is None else word_list._handle


class WordList:
    """A word list: the word at position k stands for the value k.

    ``WordList.shipped()`` is the list Morvi ships (1024 words); a list of
    one's own is read with :meth:`from_file` or :meth:`from_bytes`, and
    refused (a :class:`MorviError` naming the line, in ``value``) when a word
    could not be typed and read back. A list is a read-only sequence of its
    words, and every call takes one as ``word_list=``.
    """

    def __init__(self, _handle: int, _owned: bool) -> None:
        self._handle = _handle
        self._owned = _owned

    @classmethod
    def shipped(cls) -> "WordList":
        """The list shipped with Morvi."""
        handle = lib.morvi_word_list_shipped()
        if not handle:
            raise MemoryError("morvi: no memory for the shipped word list")
        return cls(handle, False)

    @classmethod
    def from_file(cls, path: Union[str, "os.PathLike[str]"]) -> "WordList":
        """Reads a list file: UTF-16 LE with a byte-order mark, or UTF-8; one word a line."""
        with open(path, "rb") as f:
            return cls.from_bytes(f.read())

    @classmethod
    def from_bytes(cls, data: bytes) -> "WordList":
        """Reads a list from the bytes of a list file."""
        handle = ctypes.c_void_p()
        error = _native.Error()
        data = bytes(data)
        if lib.morvi_word_list_load_memory(data, len(data), ctypes.byref(handle), ctypes.byref(error)):
            raise MorviError(error)
        return cls(handle.value or 0, True)

    def __len__(self) -> int:
        return int(lib.morvi_word_list_count(self._handle))

    @overload
    def __getitem__(self, index: int) -> str: ...
    @overload
    def __getitem__(self, index: slice) -> list[str]: ...

    def __getitem__(self, index: Union[int, slice]) -> Union[str, list[str]]:
        if isinstance(index, slice):
            return [self[i] for i in range(*index.indices(len(self)))]
        count = len(self)
        if index < 0:
            index += count
        if not 0 <= index < count:
            raise IndexError("word list index out of range")
        size = ctypes.c_size_t()
        return _native.text_at(lib.morvi_word_list_word_text(self._handle, index, ctypes.byref(size)), size.value)

    def __iter__(self) -> Iterator[str]:
        return (self[i] for i in range(len(self)))

    def __contains__(self, word: object) -> bool:
        return isinstance(word, str) and any(w == word for w in self)

    def complete(self, letters: str, limit: int = 10) -> list[str]:
        """The words that start with `letters` (letter case ignored), at most
        `limit`, in the order the window proposes them."""
        raw = letters.encode("utf-8")
        slots = (ctypes.c_size_t * max(limit, 1))()
        count = ctypes.c_size_t()
        error = _native.Error()
        if lib.morvi_complete(self._handle, raw, len(raw), slots, limit, ctypes.byref(count), ctypes.byref(error)):
            raise MorviError(error)
        return [self[slots[i]] for i in range(count.value)]

    def __repr__(self) -> str:
        return f"<morvi.WordList of {len(self)} words>"

    def __del__(self) -> None:
        # At interpreter exit the module's globals may already be gone.
        if getattr(self, "_owned", False) and lib is not None:
            lib.morvi_word_list_free(self._handle)
            self._owned = False


def encode(data: Union[str, bytes], format: str = "hex", checksum: bool = True, *, check_words: int = 0,
           word_list: Optional[WordList] = None) -> str:
    """Encodes `data` to a line of words, one space between them.

    `data` is the text of `format` (a ``str``), or for ``format="file"`` any
    ``bytes``. With `checksum` the words carry a CRC-8 of the payload, and
    decode must be given the same setting. `check_words` (2, 3 or 4) adds as
    many check words, written ``+word``, with which :func:`suggest` puts a
    mistyped, missing, extra or swapped word right with certainty (they turn
    the checksum on; a line holds at most 1019 words then). Raises
    :class:`MorviError` for data the format cannot hold exactly (a character
    outside its alphabet, a number too large), with the place in characters of
    `data`.
    """
    number = _format(format)
    raw = _input(data, number, "data")
    flags = _flags(checksum, check_words=check_words)
    handle = _list_handle(word_list)
    out, size, error = ctypes.c_void_p(), ctypes.c_size_t(), _native.Error()
    status = lib.morvi_encode_alloc(handle, number, raw, len(raw), flags, ctypes.byref(out), ctypes.byref(size),
                                    ctypes.byref(error))
    if status == _native.OK:
        return _native.take_buffer(out, size.value).decode("utf-8")
    text, text_size = ctypes.c_void_p(), ctypes.c_size_t()
    lib.morvi_encode_explain(handle, number, raw, len(raw), flags, ctypes.byref(text), ctypes.byref(text_size),
                             ctypes.byref(_native.Error()))
    explanation = _native.take_buffer(text, text_size.value).decode("utf-8", "replace")
    raise _placed_error(error, explanation, data, raw)


def _placed_error(error: _native.Error, explanation: str, source: Union[str, bytes], raw: bytes,
                  suggestions: Optional["Suggestions"] = None) -> MorviError:
    position = length = None
    if error.status in _PLACED:
        position, length = _units(source, raw, error.offset, error.length)
    return MorviError(error, explanation, position, length, suggestions)


@dataclass(frozen=True)
class Suggestion:
    """A corrected line whose checksum verifies, never applied for you."""

    line: str
    """The whole line, its words one space apart."""
    change: str
    """What it changes, for a person: ``'word 4: "stpe" → step'``."""
    word: int
    """The number (from 1) of the word where it changes."""
    certain: bool = False
    """Whether the line's check words make it the one fix (never for a line without them)."""


@dataclass(frozen=True)
class Suggestions:
    """What may help with a line that does not decode (see :func:`suggest`)."""

    decodes: bool
    """Whether the line decodes as it is (then there is nothing else)."""
    nearest: list[str]
    """The nearest words to the first unknown word, nearest first (at most 5)."""
    lines: list[Suggestion]
    """Corrected lines that verify, likeliest first (at most 5; only with the checksum)."""
    explanation: str
    """What a person is told about the refusal, one line per fault; "" when it decodes."""
    unknown_count: int
    """The number of tokens that are no word of the list."""
    word_count: int
    """The number of tokens of the line."""
    verifying: int = 0
    """Without check words: the corrected lines that verify, shown or not (counted up to 100)."""
    unsettled: bool = False
    """Whether the CRC-8 cannot tell those lines apart; then `lines` is empty (check words would tell)."""


def suggest(words: Union[str, bytes], format: str = "hex", checksum: bool = True, *, strict: bool = False,
            word_list: Optional[WordList] = None) -> Suggestions:
    """What may help with a line of words that does not decode.

    Reads `words` as :func:`decode` does and gives the nearest words to its
    first unknown word and, with `checksum`, up to five lines with one likely
    typing mistake undone (a similar word, two neighbours swapped, a word
    typed twice, two words run together, a word split in two) whose checksum
    verifies. A CRC-8 lets some wrong lines through (two swapped words about
    1 in 150): check a suggestion against the source before using it. When
    the search tried too many lines for the CRC-8 to single one out, no line
    is given: `unsettled` is true and `verifying` says how many verify.
    """
    number = _format(format)
    raw = words.encode("utf-8") if isinstance(words, str) else bytes(words)
    return _suggest(raw, number, _flags(checksum, not strict), _list_handle(word_list))[0]


def _suggest(raw: bytes, number: int, flags: int, handle: Optional[int]) -> tuple[Suggestions, _native.Error]:
    found, error = ctypes.c_void_p(), _native.Error()
    status = lib.morvi_decode_suggest(handle, number, raw, len(raw), flags, ctypes.byref(found), ctypes.byref(error))
    if not found.value:
        raise MorviError(error)
    return _suggestions_of(found, status == _native.OK), error


def _suggestions_of(found: ctypes.c_void_p, decodes: bool) -> Suggestions:
    """The suggestions of a handle, which is freed."""
    try:
        def text(getter: Callable[..., Optional[int]], *arguments: int) -> str:
            size = ctypes.c_size_t()
            return _native.text_at(getter(found, *arguments, ctypes.byref(size)), size.value)

        result = Suggestions(
            decodes=decodes,
            nearest=[text(lib.morvi_suggestions_nearest, i)
                     for i in range(lib.morvi_suggestions_nearest_count(found))],
            lines=[Suggestion(text(lib.morvi_suggestions_line, i), text(lib.morvi_suggestions_change, i),
                              lib.morvi_suggestions_word_number(found, i),
                              bool(lib.morvi_suggestions_certain(found, i)))
                   for i in range(lib.morvi_suggestions_count(found))],
            explanation=text(lib.morvi_suggestions_explanation),
            unknown_count=lib.morvi_suggestions_unknown_count(found),
            word_count=lib.morvi_suggestions_word_count(found),
            verifying=lib.morvi_suggestions_verifying(found),
            unsettled=bool(lib.morvi_suggestions_unsettled(found)))
    finally:
        lib.morvi_suggestions_free(found)
    return result


def decode(words: Union[str, bytes], format: str = "hex", checksum: bool = True, *, strict: bool = False,
           word_list: Optional[WordList] = None) -> Union[str, bytes]:
    """Decodes a line of words back to the payload: a ``str`` in `format`,
    or ``bytes`` for ``format="file"``.

    Words are read as people type them: any white space or one of
    ``, ; . - _ /`` between words, any letter case, accented letters composed
    or not, a word cut short after its first four letters. With
    ``strict=True`` only the exact form encode writes is taken (one space
    between words). `format` and `checksum` must be those the words were made
    with. Raises :class:`MorviError` for a line that does not decode, with the
    unknown word's place in characters of `words` and its suggestions.
    """
    number = _format(format)
    raw = words.encode("utf-8") if isinstance(words, str) else bytes(words)
    flags = _flags(checksum, not strict)
    handle = _list_handle(word_list)
    out, size, error = ctypes.c_void_p(), ctypes.c_size_t(), _native.Error()
    status = lib.morvi_decode_alloc(handle, number, raw, len(raw), flags, ctypes.byref(out), ctypes.byref(size),
                                    ctypes.byref(error))
    if status == _native.OK:
        payload = _native.take_buffer(out, size.value)
        return payload if number == _BYTES_FORMAT else payload.decode("utf-8")
    suggestions = None
    explanation = ""
    try:
        suggestions, _ = _suggest(raw, number, flags, handle)
        explanation = suggestions.explanation
    except MorviError:
        pass
    raise _placed_error(error, explanation, words, raw, suggestions)


def crc8(data: bytes, crc: int = 0) -> int:
    """The CRC-8 the checksum carries, of `data`, continued from `crc`:
    ``crc8(b, crc8(a))`` is the CRC of `a` followed by `b`."""
    data = bytes(data)
    return int(lib.morvi_crc8(crc, data, len(data)))


class WordWriter(io.RawIOBase):
    """A writable binary file: the payload's bytes go in, its words go to `out`.

    The words start with a field that depends on the payload's size and, with
    the checksum, on its CRC-8, so both are given first: `size` bytes in all,
    and `crc` as :func:`crc8` gives it for the whole payload (a file is read
    twice). Words are written to the text stream `out` as they are made, one
    space between them, with no line break. :meth:`close` writes the last
    words; it raises :class:`MorviError` when fewer or more bytes came than
    announced (``MORVI_ERROR_SIZE_MISMATCH``).

        with open("notes.txt", "rb") as f:
            data = f.read()
        with morvi.WordWriter(sys.stdout, len(data), crc=morvi.crc8(data)) as w:
            w.write(data)
    """

    def __init__(self, out: TextIO, size: int, checksum: bool = True, crc: int = 0, *,
                 word_list: Optional[WordList] = None) -> None:
        super().__init__()
        self._out = out
        self._list = word_list  # kept: the context reads it
        self._encoder = ctypes.c_void_p()
        error = _native.Error()
        if lib.morvi_stream_encoder_create(_list_handle(word_list), ctypes.byref(self._encoder), ctypes.byref(error)):
            raise MorviError(error)
        if lib.morvi_stream_encoder_begin_format(self._encoder, _BYTES_FORMAT, _flags(checksum), size, crc,
                                                 ctypes.byref(error)):
            raise MorviError(error)
        self._room = ctypes.create_string_buffer(_CHUNK)

    def writable(self) -> bool:
        return True

    def write(self, data: bytes) -> int:  # type: ignore[override]
        """Encodes `data`, the next bytes of the payload; returns their number."""
        if self.closed:
            raise ValueError("write to a closed WordWriter")
        data = bytes(data)
        keep = ctypes.create_string_buffer(data, len(data))
        source = _native.InBuffer(ctypes.cast(keep, ctypes.c_void_p), len(data), 0)
        error = _native.Error()
        while True:
            room = _native.OutBuffer(ctypes.cast(self._room, ctypes.c_void_p), _CHUNK, 0)
            status = lib.morvi_stream_encode(self._encoder, ctypes.byref(source), ctypes.byref(room),
                                             ctypes.byref(error))
            self._emit(room)
            if status:
                raise MorviError(error)
            if source.pos == source.size and room.pos < room.size:
                return len(data)

    def _emit(self, room: _native.OutBuffer) -> None:
        if room.pos:
            self._out.write(self._room.raw[:room.pos].decode("utf-8"))

    def close(self) -> None:
        """Writes the last words and frees the context."""
        if self.closed:
            return
        try:
            remaining, error = ctypes.c_size_t(1), _native.Error()
            while remaining.value:
                room = _native.OutBuffer(ctypes.cast(self._room, ctypes.c_void_p), _CHUNK, 0)
                status = lib.morvi_stream_encode_finish(self._encoder, ctypes.byref(room), ctypes.byref(remaining),
                                                        ctypes.byref(error))
                self._emit(room)
                if status:
                    raise MorviError(error)
        finally:
            lib.morvi_stream_encoder_free(self._encoder)
            super().close()


class WordReader(io.RawIOBase):
    """A readable binary file: the words are read from `source`, the payload
    comes out, in any size of pieces.

    `source` is a text stream of words (or a binary one of their UTF-8); one
    line break after the last word is no part of them. `format` is ``file``
    for the payload's bytes, or a text format, whose text then comes out in
    UTF-8 (wrap the reader in ``io.TextIOWrapper`` for a ``str``). Words are
    taken exactly as encode writes them (one space between words).

    The payload is checked at its end: bytes read before the read that
    returns ``b""`` are not to be trusted until that read returns without
    raising. A :class:`MorviError` (an unknown word, with its place in the
    units of `source`; a checksum that does not match) is raised by the read
    that meets it, and by every read after it.

    With `read_again`, words the exact rules refuse are read again whole by
    the library, as :func:`decode` reads them (``strict`` as there), while
    their text and their payload are at most 16 MiB: nothing comes out
    before the end then, and a refusal is that of :func:`decode`, its
    ``suggestions`` included.
    """

    def __init__(self, source: Union[TextIO, BinaryIO], format: str = "file", checksum: bool = True, *,
                 word_list: Optional[WordList] = None, read_again: bool = False, strict: bool = False) -> None:
        super().__init__()
        self._source = source
        self._list = word_list
        self._decoder = ctypes.c_void_p()
        error = _native.Error()
        if lib.morvi_stream_decoder_create(_list_handle(word_list), ctypes.byref(self._decoder), ctypes.byref(error)):
            raise MorviError(error)
        flags = _flags(checksum, read_again and not strict) | _native.FLAG_FINAL_LINE_BREAK
        if read_again:
            flags |= _native.FLAG_READ_AGAIN
        if lib.morvi_stream_decoder_begin_format(self._decoder, _format(format), flags, ctypes.byref(error)):
            lib.morvi_stream_decoder_free(self._decoder)
            raise MorviError(error)
        self._room = ctypes.create_string_buffer(_CHUNK)
        self._pending = bytearray()
        self._done = False
        self._failure: Optional[MorviError] = None
        # The pieces of text read last, (first byte, first unit, text), to tell
        # a refused word's place in the units of the source; all of a text
        # that may be read again.
        self._read_again = read_again
        self._pieces: deque[tuple[int, int, Union[str, bytes], bytes]] = deque()
        self._read_bytes = 0
        self._read_units = 0

    def readable(self) -> bool:
        return True

    def readinto(self, buffer: "WriteableBuffer") -> int:
        """Fills `buffer` with the next bytes of the payload; 0 at its end."""
        view = memoryview(buffer).cast("B")
        while not self._pending and not self._done:
            if self._failure:
                raise self._failure
            self._step()
        count = min(len(view), len(self._pending))
        view[:count] = self._pending[:count]
        del self._pending[:count]
        return count

    def _step(self) -> None:
        piece = self._source.read(_CHUNK)
        error = _native.Error()
        if piece:
            raw = piece.encode("utf-8") if isinstance(piece, str) else bytes(piece)
            self._pieces.append((self._read_bytes, self._read_units, piece, raw))
            while len(self._pieces) > 3 and not (self._read_again and self._read_bytes <= _native.READ_AGAIN_LIMIT):
                self._pieces.popleft()
            self._read_bytes += len(raw)
            self._read_units += len(piece)
            keep = ctypes.create_string_buffer(raw, len(raw))
            source = _native.InBuffer(ctypes.cast(keep, ctypes.c_void_p), len(raw), 0)
            while True:
                room = _native.OutBuffer(ctypes.cast(self._room, ctypes.c_void_p), _CHUNK, 0)
                status = lib.morvi_stream_decode(self._decoder, ctypes.byref(source), ctypes.byref(room),
                                                 ctypes.byref(error))
                self._pending += self._room.raw[:room.pos]
                if status:
                    self._fail(error)
                if source.pos == source.size and room.pos < room.size:
                    return
        remaining = ctypes.c_size_t(1)
        while remaining.value:
            room = _native.OutBuffer(ctypes.cast(self._room, ctypes.c_void_p), _CHUNK, 0)
            status = lib.morvi_stream_decode_finish(self._decoder, ctypes.byref(room), ctypes.byref(remaining),
                                                    ctypes.byref(error))
            self._pending += self._room.raw[:room.pos]
            if status:
                self._fail(error)
        self._done = True

    def _fail(self, error: _native.Error) -> None:
        self._pending.clear()
        text, size = ctypes.c_void_p(), ctypes.c_size_t()
        lib.morvi_stream_decoder_explain(self._decoder, ctypes.byref(text), ctypes.byref(size),
                                         ctypes.byref(_native.Error()))
        explanation = _native.take_buffer(text, size.value).decode("utf-8", "replace")
        position = length = None
        if error.status in _PLACED:
            for first_byte, first_unit, piece, raw in self._pieces:
                if first_byte <= error.offset <= first_byte + len(raw):
                    start, length = _units(piece, raw, error.offset - first_byte, error.length)
                    position = first_unit + start
                    break
        self._failure = MorviError(error, explanation, position, length, self._suggestions())
        raise self._failure

    def _suggestions(self) -> Optional[Suggestions]:
        # After words read again were refused: what suggest() gives for them;
        # else None (not read again: too long, or no read_again).
        found = ctypes.c_void_p()
        if lib.morvi_stream_decoder_suggest(self._decoder, ctypes.byref(found), None):
            return None
        return _suggestions_of(found, False)

    def close(self) -> None:
        if not self.closed:
            lib.morvi_stream_decoder_free(self._decoder)
        super().close()
