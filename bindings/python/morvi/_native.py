"""The shared library and the C declarations this package calls, in one place.

The library is looked for beside this package first (a private copy, as a
build tree or a bundle places it), then as the system's libmorvi.so.1 (or
morvi.dll on Windows) through the dynamic loader's own search. The flags come
from the library by name, and the structs below are checked at import against
the layout the library reports, so that a library built otherwise is refused
rather than misread.
"""
from __future__ import annotations

import ctypes
import os
from ctypes import POINTER, c_char_p, c_int, c_size_t, c_uint, c_uint8, c_uint64, c_void_p

LIBRARY_NAME = "morvi.dll" if os.name == "nt" else "libmorvi.so.1"
ABI_MAJOR = 1

OK = 0
BUFFER_TOO_SMALL = 3


class Error(ctypes.Structure):
    """struct morvi_error of morvi/morvi.h, with its room to grow."""

    _fields_ = [
        ("status", c_int),
        ("offset", c_size_t),
        ("length", c_size_t),
        ("value", c_uint64),
        ("message", c_char_p),
        ("reserved", c_uint64 * 4),
    ]


class InBuffer(ctypes.Structure):
    _fields_ = [("src", c_void_p), ("size", c_size_t), ("pos", c_size_t)]


class OutBuffer(ctypes.Structure):
    _fields_ = [("dst", c_void_p), ("size", c_size_t), ("pos", c_size_t)]


def _load() -> ctypes.CDLL:
    beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), LIBRARY_NAME)
    if os.path.exists(beside):
        return ctypes.CDLL(beside)
    try:
        return ctypes.CDLL(LIBRARY_NAME)
    except OSError as e:
        raise ImportError(f"morvi: cannot load {LIBRARY_NAME} (install libmorvi{ABI_MAJOR}): {e}") from e


lib = _load()

_err = POINTER(Error)
_p = c_void_p
_sz = POINTER(c_size_t)
_DECLARATIONS = {
    # name: (result, arguments)
    "morvi_struct_size": (c_size_t, [c_int]),
    "morvi_struct_offset": (c_size_t, [c_int, c_int]),
    "morvi_format_count": (c_int, []),
    "morvi_flag_from_name": (c_uint, [c_char_p]),
    "morvi_version_number": (c_uint, []),
    "morvi_version_string": (c_char_p, []),
    "morvi_status_name": (c_char_p, [c_int]),
    "morvi_status_message": (c_char_p, [c_int]),
    "morvi_format_from_name": (c_int, [c_char_p]),
    "morvi_format_name": (c_char_p, [c_int]),
    "morvi_format_label": (c_char_p, [c_int]),
    "morvi_word_list_shipped": (_p, []),
    "morvi_word_list_load_memory": (c_int, [c_char_p, c_size_t, POINTER(_p), _err]),
    "morvi_word_list_free": (None, [_p]),
    "morvi_word_list_count": (c_size_t, [_p]),
    "morvi_word_list_word_text": (_p, [_p, c_size_t, _sz]),
    "morvi_encode_alloc": (c_int, [_p, c_int, c_char_p, c_size_t, c_uint, POINTER(_p), _sz, _err]),
    "morvi_encode_explain": (c_int, [_p, c_int, c_char_p, c_size_t, c_uint, POINTER(_p), _sz, _err]),
    "morvi_decode_alloc": (c_int, [_p, c_int, c_char_p, c_size_t, c_uint, POINTER(_p), _sz, _err]),
    "morvi_free": (None, [_p]),
    "morvi_decode_suggest": (c_int, [_p, c_int, c_char_p, c_size_t, c_uint, POINTER(_p), _err]),
    "morvi_suggestions_count": (c_size_t, [_p]),
    "morvi_suggestions_line": (_p, [_p, c_size_t, _sz]),
    "morvi_suggestions_change": (_p, [_p, c_size_t, _sz]),
    "morvi_suggestions_word_number": (c_size_t, [_p, c_size_t]),
    "morvi_suggestions_nearest_count": (c_size_t, [_p]),
    "morvi_suggestions_nearest": (_p, [_p, c_size_t, _sz]),
    "morvi_suggestions_explanation": (_p, [_p, _sz]),
    "morvi_suggestions_unknown_count": (c_size_t, [_p]),
    "morvi_suggestions_word_count": (c_size_t, [_p]),
    "morvi_suggestions_certain": (c_int, [_p, c_size_t]),
    "morvi_suggestions_verifying": (c_size_t, [_p]),
    "morvi_suggestions_unsettled": (c_int, [_p]),
    "morvi_suggestions_free": (None, [_p]),
    "morvi_complete": (c_int, [_p, c_char_p, c_size_t, POINTER(c_size_t), c_size_t, _sz, _err]),
    "morvi_crc8": (c_uint8, [c_uint8, c_char_p, c_size_t]),
    "morvi_stream_encoder_create": (c_int, [_p, POINTER(_p), _err]),
    "morvi_stream_encoder_free": (None, [_p]),
    "morvi_stream_encoder_begin_format": (c_int, [_p, c_int, c_uint, c_uint64, c_uint8, _err]),
    "morvi_stream_encode": (c_int, [_p, POINTER(InBuffer), POINTER(OutBuffer), _err]),
    "morvi_stream_encode_finish": (c_int, [_p, POINTER(OutBuffer), _sz, _err]),
    "morvi_stream_decoder_create": (c_int, [_p, POINTER(_p), _err]),
    "morvi_stream_decoder_free": (None, [_p]),
    "morvi_stream_decoder_begin_format": (c_int, [_p, c_int, c_uint, _err]),
    "morvi_stream_decode": (c_int, [_p, POINTER(InBuffer), POINTER(OutBuffer), _err]),
    "morvi_stream_decode_finish": (c_int, [_p, POINTER(OutBuffer), _sz, _err]),
    "morvi_stream_decoder_explain": (c_int, [_p, POINTER(_p), _sz, _err]),
    "morvi_stream_decoder_suggest": (c_int, [_p, POINTER(_p), _err]),
}
for _name, (_result, _arguments) in _DECLARATIONS.items():
    _function = getattr(lib, _name)
    _function.restype = _result
    _function.argtypes = _arguments

if lib.morvi_version_number() // 10000 != ABI_MAJOR:
    raise ImportError(f"morvi: {LIBRARY_NAME} is version {lib.morvi_version_string().decode()}, "
                      f"not {ABI_MAJOR}.x")

# The library's numbers of its structs and their fields (morvi/morvi_tools.h).
_LAYOUT = [
    # (struct id, ctypes struct, [(field id, field name)])
    (1, Error, [(1, "status"), (2, "offset"), (3, "length"), (4, "value"), (5, "message"), (6, "reserved")]),
    (2, InBuffer, [(7, "src"), (8, "size"), (9, "pos")]),
    (3, OutBuffer, [(7, "dst"), (8, "size"), (9, "pos")]),
]
for _id, _struct, _members in _LAYOUT:
    _theirs = [lib.morvi_struct_size(_id)] + [lib.morvi_struct_offset(_id, f) for f, _ in _members]
    _ours = [ctypes.sizeof(_struct)] + [getattr(_struct, name).offset for _, name in _members]
    if _theirs != _ours:
        raise ImportError(f"morvi: {LIBRARY_NAME} lays out {_struct.__name__} as {_theirs}, not {_ours}")


def _flag(name: str) -> int:
    value = int(lib.morvi_flag_from_name(name.encode()))
    if not value:
        raise ImportError(f"morvi: {LIBRARY_NAME} has no flag {name!r}")
    return value


FLAG_CHECKSUM = _flag("checksum")
FLAG_TOLERANT = _flag("tolerant")
FLAG_FINAL_LINE_BREAK = _flag("final-line-break")
FLAG_READ_AGAIN = _flag("read-again")
READ_AGAIN_LIMIT = 16 << 20  # bytes of text and of output a stream reads again
# The number of check words is a field of the flags, not one flag, and so is
# not named by the library: MORVI_FLAG_CHECK_WORDS(k) of morvi/morvi.h.
CHECK_WORDS_SHIFT = 2
CHECK_WORDS = (2, 3, 4)
FORMAT_COUNT = int(lib.morvi_format_count())
BYTES_FORMAT = int(lib.morvi_format_from_name(b"file"))


def text_at(pointer: int | None, size: int) -> str:
    """The UTF-8 text of `size` bytes at `pointer` (owned by the library)."""
    return ctypes.string_at(pointer, size).decode("utf-8") if pointer else ""


def take_buffer(pointer: c_void_p, size: int) -> bytes:
    """The bytes of a buffer the library allocated, which this frees."""
    try:
        return ctypes.string_at(pointer.value, size) if pointer.value else b""
    finally:
        lib.morvi_free(pointer)
