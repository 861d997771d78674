#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The kitty keyboard protocol, against a scripted terminal on a pty: where
# the terminal answers the query, "disambiguate" is pushed at start and
# popped at exit, before the alternate screen is left, and keys in its
# encoding arrive as the PC key words; where it does not, nothing is
# pushed and the legacy encoding works; a terminal that answers nothing at
# all does not hold up the start.
source "$(dirname "$0")/lib.sh"
BIN="$(cd "$BUILD_DIR" && pwd)/bf-keys"

for mode in kitty legacy silent; do
  python3 - "$BIN" "$mode" <<'PY' || fail "$mode terminal"
import fcntl, os, pty, select, struct, sys, termios, time

binary, mode = sys.argv[1], sys.argv[2]
pid, fd = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack('HHHH', 25, 80, 0, 0))
    os.environ['TERM'] = 'xterm-256color'
    os.execv(binary, [binary])

out = bytearray()

def pump(seconds):
    end = time.time() + seconds
    while time.time() < end:
        r, _, _ = select.select([fd], [], [], 0.05)
        if r:
            try:
                data = os.read(fd, 65536)
            except OSError:
                return False
            if not data:
                return False
            out.extend(data)
    return True

def wait_for(needle, seconds=3.0):
    end = time.time() + seconds
    while needle not in out:
        if time.time() > end:
            sys.exit(f'{mode}: never saw {needle!r}; got {bytes(out[-400:])!r}')
        if not pump(0.05):
            sys.exit(f'{mode}: output ended before {needle!r}')

wait_for(b'\x1b[?u')
if mode == 'kitty':
    os.write(fd, b'\x1b[?0u\x1b[?62;22c')
elif mode == 'legacy':
    os.write(fd, b'\x1b[?62;22c')
wait_for(b'Esc three times', 2.0)
# The answers are taken as they arrive, while the program waits for keys.
if mode == 'kitty':
    wait_for(b'\x1b[>1u', 2.0)
else:
    pump(0.3)
pushed = b'\x1b[>1u' in out
if pushed != (mode == 'kitty'):
    sys.exit(f'{mode}: disambiguate pushed: {pushed}')

if mode == 'kitty':
    keys = [(b'\x1b[98;3u', b'0x3000'), (b'\x1b[13;5u', b'0x1C0A'),
            (b'\x1b[127;5u', b'0x0E7F'), (b'\x1b[27u', b'0x011B')]
    ending = b'\x1b[27u\x1b[27u'
else:
    keys = [(b'\x1bb', b'0x3000'), (b'\n', b'0x1C0A'), (b'\x08', b'0x0E7F')]
    ending = b'\x1b\x1b\x1b'
for sent, word in keys:
    os.write(fd, sent)
    wait_for(word)
os.write(fd, ending)
while pump(0.2):
    pass
_, status = os.waitpid(pid, 0)
if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
    sys.exit(f'{mode}: exit status {status}')
leave = out.rfind(b'\x1b[?1049l')
pop = out.rfind(b'\x1b[<u')
if mode == 'kitty' and not (out.find(b'\x1b[>1u') < pop < leave):
    sys.exit(f'{mode}: keyboard mode not popped before leaving the screen')
if mode != 'kitty' and pop >= 0:
    sys.exit(f'{mode}: popped a keyboard mode never pushed')
if out.rfind(b'\x1b[?2004l') < out.rfind(b'\x1b[?2004h'):
    sys.exit(f'{mode}: bracketed paste left on')
PY
done
echo "ok"
