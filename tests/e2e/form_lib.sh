# SPDX-License-Identifier: MIT
# Helpers for the form's end-to-end tests: where each field is, what a
# field shows, and the file a page should give.  Source after lib.sh with
# SOURCE_DIR set.
BLANK_PAGE="$SOURCE_DIR/tests/app/fixtures/blank-page.expected"

# name -> "row col width file-offset" (1-based screen position).
field_geometry() {
  case "$1" in
    Alias) echo "5 14 20 145" ;;
    Abbreviation) echo "6 14 4 216" ;;
    RealName) echo "7 14 25 292" ;;
    Age) echo "8 14 2 368" ;;
    State) echo "9 14 10 444" ;;
    City) echo "10 14 20 523" ;;
    Address) echo "11 14 29 602" ;;
    EMail) echo "12 14 29 678" ;;
    JoinAs) echo "13 14 29 722" ;;
    PreviousGroups) echo "14 18 25 803" ;;
    YearsExperience) echo "15 18 2 881" ;;
    PixPerMonth) echo "16 41 2 981" ;;
    FavouriteArtist) echo "17 30 13 1049" ;;
    Style) echo "18 21 22 1111" ;;
    *) echo "unknown field $1" >&2; return 1 ;;
  esac
}

# The cursor position of a field's first cell, as tmux reports it (0-based x,y).
cursor_of() {
  local row col _
  read -r row col _ _ <<<"$(field_geometry "$1")"
  echo "$((col - 1)),$((row - 1))"
}

# What a field shows, trailing blanks removed.
field_text() {
  local row col width _
  read -r row col width _ <<<"$(field_geometry "$1")"
  e2e_screen | sed -n "${row}p" | cut -c "$col-$((col + width - 1))" | sed 's/[[:space:]]*$//'
}

# expected_file OUT NAME=VALUE...: the blank page with each value at the
# start of its slot.
expected_file() {
  local out=$1 args=() a row col width offset
  shift
  for a in "$@"; do
    read -r row col width offset <<<"$(field_geometry "${a%%=*}")"
    args+=("$offset" "${a#*=}")
  done
  python3 - "$BLANK_PAGE" "$out" "${args[@]}" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
pairs = sys.argv[3:]
for off, value in zip(pairs[0::2], pairs[1::2]):
    data[int(off):int(off) + len(value)] = value.encode('cp437')
open(sys.argv[2], 'wb').write(data)
PY
}

# form_start [e2e_start options]: starts bf-appl.
form_start() { e2e_start "$@" "$BUILD_DIR/bf-appl"; }

# form_wait_exit [SECONDS]: waits until bf-appl has ended; its status is
# then in $FORM_STATUS.
form_wait_exit() {
  e2e_wait_exit "${1:-30}" || return 1
  FORM_STATUS=$(e2e_status)
}
