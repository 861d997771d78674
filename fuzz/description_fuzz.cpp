// SPDX-License-Identifier: MIT
// libFuzzer target: random bytes read as an entry-form description.  See
// description_harness.h for what is checked.
#include <cstdio>
#include <cstdlib>

#include "fuzz/description_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string error = description_harness::Run(data, size);
  if (!error.empty()) {
    std::fprintf(stderr, "description rule broken: %s\n", error.c_str());
    std::abort();
  }
  return 0;
}
