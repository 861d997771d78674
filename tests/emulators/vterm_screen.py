# SPDX-License-Identifier: MIT
"""The screen a program's output makes, through libvterm (the reference
terminal the cell encoder is checked on), for tests that wait for what a
program shows.  Output is the minimum that changes the screen, so what a
row shows can be known only from a terminal's model, never by searching
the bytes.  Screen(cols, rows).feed(bytes); .row(n) is row n (1-based),
trailing blanks removed; .text() all rows."""
import ctypes
import ctypes.util


class _Rect(ctypes.Structure):
    _fields_ = [("start_row", ctypes.c_int), ("end_row", ctypes.c_int),
                ("start_col", ctypes.c_int), ("end_col", ctypes.c_int)]


_lib = ctypes.CDLL(ctypes.util.find_library("vterm") or "libvterm.so.0")
_lib.vterm_new.restype = ctypes.c_void_p
_lib.vterm_new.argtypes = [ctypes.c_int, ctypes.c_int]
_lib.vterm_free.argtypes = [ctypes.c_void_p]
_lib.vterm_set_utf8.argtypes = [ctypes.c_void_p, ctypes.c_int]
_lib.vterm_input_write.restype = ctypes.c_size_t
_lib.vterm_input_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
_lib.vterm_obtain_screen.restype = ctypes.c_void_p
_lib.vterm_obtain_screen.argtypes = [ctypes.c_void_p]
_lib.vterm_screen_reset.argtypes = [ctypes.c_void_p, ctypes.c_int]
_lib.vterm_screen_enable_altscreen.argtypes = [ctypes.c_void_p, ctypes.c_int]
_lib.vterm_screen_get_text.restype = ctypes.c_size_t
_lib.vterm_screen_get_text.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t, _Rect]
# The terminal's answers to the program's queries are thrown away.
_OUTPUT = ctypes.CFUNCTYPE(None, ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p)
_lib.vterm_output_set_callback.argtypes = [ctypes.c_void_p, _OUTPUT, ctypes.c_void_p]
_discard = _OUTPUT(lambda *_: None)


class Screen:
    def __init__(self, cols, rows):
        self.cols, self.rows = cols, rows
        self._vt = _lib.vterm_new(rows, cols)
        _lib.vterm_set_utf8(self._vt, 1)
        _lib.vterm_output_set_callback(self._vt, _discard, None)
        self._screen = _lib.vterm_obtain_screen(self._vt)
        _lib.vterm_screen_enable_altscreen(self._screen, 1)
        _lib.vterm_screen_reset(self._screen, 1)

    def __del__(self):
        if getattr(self, "_vt", None):
            _lib.vterm_free(self._vt)

    def feed(self, data):
        _lib.vterm_input_write(self._vt, data, len(data))

    def row(self, n):
        size = self.cols * 4 + 1
        buf = ctypes.create_string_buffer(size)
        got = _lib.vterm_screen_get_text(self._screen, buf, size, _Rect(n - 1, n, 0, self.cols))
        return buf.raw[:got].decode("utf-8", "replace").rstrip()

    def text(self):
        return "\n".join(self.row(n) for n in range(1, self.rows + 1))
