// SPDX-License-Identifier: MIT
// libFuzzer target: raw terminal bytes with random timing into the key
// decoder.  See key_decoder_harness.h for the input format and the checks.
#include <cstdio>
#include <cstdlib>

#include "fuzz/key_decoder_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string error = key_decoder_harness::Run(data, size);
  if (!error.empty()) {
    std::fprintf(stderr, "key decoder rule broken: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}
