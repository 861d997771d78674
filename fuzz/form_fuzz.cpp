// SPDX-License-Identifier: MIT
// libFuzzer target: random key words typed into the whole form.  See
// form_harness.h for the input format and what is checked.
#include <cstdio>
#include <cstdlib>

#include "fuzz/form_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string error = form_harness::RunForm(form_harness::KeysFromBytes(data, size));
  if (!error.empty()) {
    std::fprintf(stderr, "form invariant broken: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}
