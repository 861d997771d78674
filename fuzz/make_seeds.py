#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

form_fuzz seeds are key words, two bytes each, little-endian (see
form_harness.h); key_decoder_fuzz seeds are an options byte and bursts of
terminal bytes (see key_decoder_harness.h); cell_encoder_fuzz seeds are an
entry byte and frame operations (see cell_encoder_harness.h), here a fixed
pseudo-random stream per terminal entry.  Rerun after changing a seed.
"""
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# PC key words.
TAB, SHIFT_TAB, ENTER, CTRL_ENTER, ESC = 0x0F09, 0x0F00, 0x1C0D, 0x1C0A, 0x011B
BACKSPACE, CTRL_BACKSPACE, BREAK = 0x0E08, 0x0E7F, 0x0000
HOME, UP, PGUP, LEFT, RIGHT, END, DOWN, PGDN = (0x4700, 0x4800, 0x4900, 0x4B00,
                                               0x4D00, 0x4F00, 0x5000, 0x5100)
INS, DEL, F1, F2, ALT_B = 0x5200, 0x5300, 0x3B00, 0x3C00, 0x3000
CTRL_LEFT, CTRL_RIGHT, CTRL_END, CTRL_PGDN, CTRL_HOME, CTRL_PGUP = (
    0x7300, 0x7400, 0x7500, 0x7600, 0x7700, 0x8400)


def ctrl(letter):
    return ord(letter) - 0x40


def typed(text):
    return [ord(c) for c in text]  # the engine reads the character byte


# One value per field, in screen order; numeric fields get digits.
FILL = ["Zorro", "ZR", "Zed Orrin", "42", "Nowhere", "Smallville",
        "1 Long Road", "z@example.org", "painter", "none at all", "7", "12",
        "Somebody", "pointillism"]


def fill_page(values=FILL):
    keys = []
    for v in values:
        keys += typed(v) + [TAB]
    return keys


def required_only(n):
    return typed("A%d" % n) + [TAB] + typed("B") + [TAB] * 7 + typed("J%d" % n) + [ENTER]


FORM_SEEDS = {
    "empty-save": [ESC, ESC],
    "fill-and-save": fill_page() + [ESC, ESC],
    "esc-then-other-key": typed("abc") + [ESC, ord("x"), TAB, ESC, ESC],
    "pages-and-done": sum((required_only(n) + [PGDN] for n in range(1, 22)), []) +
                      [PGUP, PGUP, CTRL_PGUP, CTRL_PGDN, CTRL_ENTER],
    "required-refusal": [PGDN, PGUP, CTRL_ENTER, ctrl("K"), ord("D"), ctrl("K"), ord("Q")],
    "string-editing": typed("hello world") +
                      [HOME, RIGHT, RIGHT, DEL, CTRL_RIGHT, CTRL_LEFT, END, BACKSPACE,
                       INS, typed("X")[0], LEFT, ctrl("Y"), typed("again")[0],
                       ctrl("Q"), ord("Y"), ctrl("T"), ctrl("R"), ctrl("Q"), ord("L"),
                       CTRL_BACKSPACE, ctrl("P"), 0x01, ctrl("A"), ctrl("F"), ctrl("G"),
                       ctrl("S"), ctrl("D"), CTRL_HOME, F1, ALT_B, F2, BREAK, ESC, ESC],
    "numeric-editing": [TAB, TAB, TAB] + typed("9") + [BACKSPACE] + typed("-+.5") +
                       typed("123") + [LEFT, RIGHT, HOME, END, DEL, ctrl("Y")] +
                       [SHIFT_TAB, DOWN, DOWN] + typed("77") + typed("88") + [ESC, ESC],
    "navigation": [TAB, SHIFT_TAB, SHIFT_TAB, ENTER, DOWN, UP, CTRL_HOME, CTRL_END,
                   ctrl("E"), ctrl("X"), ctrl("Q"), ord("R"), ctrl("Q"), ord("C"),
                   ord("+"), ord("-"), ord(" "), 0xEC00, 0xED00, 0xEE00, 0xEF00],
    "full-width-values": typed("A" * 25) + [TAB] + typed("B" * 6) + [TAB] +
                         typed("C" * 30) + [TAB] + typed("999") + [CTRL_END] +
                         typed("D" * 30) + [ESC, ESC],
}

# Terminal bytes: bursts as (gap index, bytes); gaps index kGapsMs.
ESCB = b"\x1b"
DECODER_SEEDS = {
    "plain-text": (0, [(0, b"hello, world"), (2, b"\t\r\x7f\x08")]),
    "arrows-and-modifiers": (0, [(0, b"\x1b[A\x1b[1;5C\x1bOP\x1b[15;2~\x1b[5~\x1b[6~")]),
    "esc-alone-and-alt": (0, [(0, ESCB), (5, b"x"), (0, ESCB + b"b"), (7, ESCB)]),
    "split-sequence": (0, [(0, b"\x1b["), (2, b"1;5"), (3, b"D"), (6, b"\x1b"), (4, b"O")]),
    "utf8-and-latin1": (0, [(0, "caf\u00e9 \u2500\u263a".encode()), (1, b"\xc3"), (2, b"\xa9")]),
    "latin1-input": (2, [(0, b"\xe9\xfc\x80\xff")]),
    "paste": (0, [(0, b"\x1b[200~pa\rste\x1b\t"), (2, b"d\x1b[201~"), (0, b"\x1b[200~x"), (7, b"y")]),
    "csi-u-and-kitty": (0, [(0, b"\x1b[97;5u\x1b[13;2u\x1b[?1u\x1b[27;5;9~\x1b[?62;c")]),
    "strings-and-replies": (0, [(0, b"\x1bP1$r0m\x1b\\\x1b]11;rgb:0/0/0\x07\x1b_x\x1b\\")]),
    "linux-console-f-keys": (1, [(0, b"\x1b[[A\x1b[[E\x08")]),
}


def write(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def decoder_bytes(options, bursts):
    out = bytearray([options])
    for gap, b in bursts:
        while b:  # a burst holds at most 32 bytes
            part, b = b[:32], b[32:]
            out.append(gap << 5 | (len(part) - 1))
            out += part
            gap = 0
    return bytes(out)


ENCODER_TERMS = ["xterm-256color", "xterm", "screen", "tmux-256color", "linux"]


def encoder_seed(index, seed):
    rng = random.Random(seed)
    return bytes([index]) + bytes(rng.randrange(256) for _ in range(1500))


def main():
    for name, keys in FORM_SEEDS.items():
        write("form_fuzz", name, b"".join(struct.pack("<H", k) for k in keys))
    for name, (options, bursts) in DECODER_SEEDS.items():
        write("key_decoder_fuzz", name, decoder_bytes(options, bursts))
    for index, term in enumerate(ENCODER_TERMS):
        write("cell_encoder_fuzz", term, encoder_seed(index, 19 + index))


if __name__ == "__main__":
    main()
