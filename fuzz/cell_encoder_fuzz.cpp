// SPDX-License-Identifier: MIT
// libFuzzer target: random frame changes through the cell encoder into
// libvterm.  See cell_encoder_harness.h for the input format and the checks.
#include <cstdio>
#include <cstdlib>

#include "fuzz/cell_encoder_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string error = cell_encoder_harness::Run(data, size);
  if (!error.empty()) {
    std::fprintf(stderr, "cell encoder rule broken: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}
