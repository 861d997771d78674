#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A storm of random bytes typed into the form in a real terminal, then proof
# that the program is still running and answering.
#
# The storm is random bytes, with well-formed key sequences (arrows, PgUp and
# PgDn, function keys, Alt + a letter, bracketed pastes) mixed in, for
# BF_RANDOM_SECONDS (default 60).  It leaves out the bytes that may end the
# program legitimately: Esc (so no Esc Esc save; Esc reaches the decoder only
# as the start of the listed sequences), Ctrl-C (Ctrl-Break, which quits
# like Esc), LF (Ctrl-Enter) and Ctrl-K (Ctrl-K D and Ctrl-K Q).  Ctrl-Z and
# Ctrl-\ stay in: they must not stop the program.  So any end during the
# storm is a failure.
#
# Afterwards the program must answer: Esc brings the save question, another
# key returns to the form, Esc Esc writes "bf-appl.app" and ends with code 0;
# the file has the blank page's layout (every byte outside the slots alike).
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=${BF_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
BLANK="$SOURCE_DIR/tests/app/fixtures/blank-page.expected"
SECONDS_TOTAL=${BF_RANDOM_SECONDS:-60}
SEED=${BF_RANDOM_SEED:-$RANDOM}
echo "random input for ${SECONDS_TOTAL}s, seed $SEED"

# Writes the storm as lines of hex bytes, one `e2e_keys -H` each.
python3 - "$SEED" "$E2E_TMP/storm" <<'PY'
import random, sys
rng = random.Random(int(sys.argv[1]))
ending = {0x1b, 0x03, 0x0a, 0x0b}
sequences = [b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D", b"\x1b[H", b"\x1b[F",
             b"\x1b[1;5C", b"\x1b[1;5D", b"\x1b[1;2A", b"\x1b[5~", b"\x1b[6~",
             b"\x1b[2~", b"\x1b[3~", b"\x1b[5;5~", b"\x1b[6;5~", b"\x1bOP",
             b"\x1bOQ", b"\x1b[15~", b"\x1b[24~", b"\x1b[Z", b"\x1bOH", b"\x1bOF"]
with open(sys.argv[2], "w") as out:
    for _ in range(20000):
        chunk = bytearray()
        while len(chunk) < 48:
            r = rng.random()
            if r < 0.12:
                chunk += rng.choice(sequences)
            elif r < 0.14:
                chunk += b"\x1b" + bytes([rng.choice(b"abcdefghijklmnopqrstuvwxyz")])
            elif r < 0.15:
                text = bytes(b for b in rng.randbytes(12) if b not in ending)
                chunk += b"\x1b[200~" + text + b"\x1b[201~"
            else:
                b = rng.randrange(256)
                if b not in ending:
                    chunk.append(b)
        out.write(" ".join("%02x" % b for b in chunk) + "\n")
PY

e2e_start "$(cd "$BUILD_DIR" && pwd)/bf-appl"
e2e_wait_for "brackenfly artists application" || fail "no title"
e2e_sync

alive_or_fail() {
  if e2e_dead; then
    fail "program ended during the storm (exit status '$(e2e_status)') after $sent chunks"
  fi
}

sent=0
start=$(date +%s)
while IFS= read -r line; do
  # shellcheck disable=SC2086  # one argument per byte
  e2e_keys -H $line
  sent=$((sent + 1))
  if ((sent % 50 == 0)); then
    alive_or_fail
    (($(date +%s) - start >= SECONDS_TOTAL)) && break
  fi
  e2e_wait_read || fail "the program stopped reading after $sent chunks"
done <"$E2E_TMP/storm"
echo "sent $sent chunks of about 48 bytes"

# Whatever was left half-typed (a UTF-8 lead byte) times out; the program
# then has to be idle at the form.
e2e_sync
alive_or_fail
e2e_screen | grep -qF "Press Esc again to save the application" \
  && fail "the storm reached the save question: a byte that quits got through"

# The storm may end on a key that takes the next one for itself: Ctrl-P (the
# next key typed as it is), Ctrl-Q (the first of a two-key command) or F1 (the
# key list, closed by any key).  One printable key settles each of them, and
# is harmless otherwise.
e2e_keys x
e2e_sync
e2e_keys Escape
e2e_wait_for "Press Esc again to save the application" 10 || fail "no answer to Esc after the storm"
e2e_keys x
e2e_sync
alive_or_fail
[ -e "$E2E_DIR/bf-appl.app" ] && fail "file written without a second Esc"

e2e_keys Escape
e2e_sync
e2e_keys Escape
e2e_wait_exit 10 || fail "program did not end after Esc Esc"
[ "$(e2e_status)" = 0 ] || fail "exit status $(e2e_status)"
[ -e "$E2E_DIR/bf-appl.app" ] || fail "no file after Esc Esc"

python3 - "$E2E_DIR/bf-appl.app" "$BLANK" <<'PY' || fail "saved file is not in the template's layout"
import sys
got, blank = (open(p, "rb").read() for p in sys.argv[1:3])
if len(got) != len(blank):
    sys.exit("file is %d bytes, blank page %d" % (len(got), len(blank)))
for i, (g, b) in enumerate(zip(got, blank)):
    if b != 0x20 and g != b:
        sys.exit("byte %d is 0x%02x, the blank page has 0x%02x" % (i, g, b))
PY
echo "ok: still answering after $sent chunks"
