#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every shell example of the README and of entry-form's man page that runs
# entry-form is run as it stands, in a terminal, and cancelled with Esc and
# with Ctrl-C, and once without a terminal: the script must stop there.  (`eval "$(entry-form ...)" || exit` would
# not: eval of the empty output succeeds and the script carries on.)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/entry_form_lib.sh"

EXAMPLES="$E2E_TMP/examples"
mkdir -p "$EXAMPLES"

# The README's ```sh blocks that name entry-form, one file each.
awk -v dir="$EXAMPLES" '
  /^```sh$/ { inside = 1; text = ""; next }
  /^```$/ && inside {
    inside = 0
    if (text ~ /entry-form/) { n++; printf "%s", text > (dir "/readme-" n ".sh"); close(dir "/readme-" n ".sh") }
    next
  }
  inside { text = text $0 "\n" }
' "$SOURCE_DIR/README.md"

# The man page's examples, one file an .EX block that names entry-form:
# its "$ " lines where it shows a session, else the whole block; the roff
# escapes the page uses turned back into characters.
awk -v dir="$EXAMPLES" '
  function plain(line) {
    gsub(/\\-/, "-", line); gsub(/\\\(aq/, "\047", line); gsub(/\\\(dq/, "\"", line)
    gsub(/\\e/, "\\", line)
    return line
  }
  /^\.EX$/ { inside = 1; text = ""; session = ""; next }
  /^\.EE$/ && inside {
    inside = 0
    if (session != "") text = session
    if (text ~ /entry-form/) { n++; printf "%s", text > (dir "/man-" n ".sh"); close(dir "/man-" n ".sh") }
    next
  }
  inside && /^\$ / { session = session plain(substr($0, 3)) "\n"; next }
  inside { text = text plain($0) "\n" }
' "$SOURCE_DIR/man/entry-form.1.in"

count_readme=$(find "$EXAMPLES" -name 'readme-*' | wc -l)
count_man=$(find "$EXAMPLES" -name 'man-*' | wc -l)
# The README and the man page each show the eval idiom, the records to CSV
# and, on the man page, JSON: fewer means the extraction broke.
((count_readme >= 2)) || fail "only $count_readme README examples found"
((count_man >= 4)) || fail "only $count_man man page examples found"

# The examples name the forms as the README does (examples/forms/...) or as
# the man page does (in the working directory; user.toml is any form).
work="$E2E_TMP/work"
mkdir -p "$work"
ln -s "$SOURCE_DIR/examples" "$work/examples"
cp "$FORMS"/*.toml "$work/"
cp "$FORMS/new-user.toml" "$work/user.toml"

for example in "$EXAMPLES"/*.sh; do
  name=$(basename "$example")
  grep -q 'eval "\$(' "$example" && fail "$name evals the output directly: $(cat "$example")"
  # What would run after the form, had the script carried on, leaves a mark.
  script="$E2E_TMP/run.sh"
  {
    echo 'PATH="$BF_FORM_DIR:$PATH"'
    echo 'useradd() { touch "$BF_MARK"; }'
    cat "$example"
    echo 'touch "$BF_MARK"'
  } >"$script"
  # Esc and Ctrl-C cancel (status 1); with no terminal at all the status
  # is 4.  Each must stop the script.
  for key in Escape C-c; do
    rm -f "$E2E_TMP/mark"
    form_end_session
    e2e_start -d "$work" env "BF_FORM_DIR=$BUILD_DIR" "BF_MARK=$E2E_TMP/mark" sh "$script"
    e2e_wait_for "F10: done" || fail "$name did not show the form: $(cat "$example")"
    e2e_keys "$key"
    e2e_wait_exit || fail "$name did not end after $key"
    [ "$(e2e_status)" != 0 ] || fail "$name ended with status 0 after $key"
    [ -e "$E2E_TMP/mark" ] && fail "$name carried on after $key: $(cat "$example")"
  done
  rm -f "$E2E_TMP/mark"
  status=0
  (cd "$work" && BF_FORM_DIR=$BUILD_DIR BF_MARK=$E2E_TMP/mark setsid -w sh "$script" \
    </dev/null >/dev/null 2>&1) || status=$?
  [ "$status" != 0 ] || fail "$name ended with status 0 without a terminal"
  [ -e "$E2E_TMP/mark" ] && fail "$name carried on without a terminal: $(cat "$example")"
done
echo PASS
