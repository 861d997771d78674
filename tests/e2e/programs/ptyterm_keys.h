// SPDX-License-Identifier: MIT
// Contract: SendKey turns one send-keys word into terminal input.  A key
// name (with C-/M-/S- prefixes) goes through libvterm's keyboard, whose
// output callback receives the bytes, and true is returned; anything else
// (one character, with Ctrl and Alt applied, or text that names no key)
// is returned in *literal, to be sent as it is, and false is returned.
#pragma once

#include <string>
#include <vterm.h>

namespace ptyterm {

bool SendKey(VTerm* vt, const std::string& word, std::string* literal);

}  // namespace ptyterm
