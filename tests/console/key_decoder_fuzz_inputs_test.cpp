// SPDX-License-Identifier: MIT
// The key decoder fuzz target's seeds and saved crash inputs, replayed
// through the same checks as the fuzzer (fuzz/key_decoder_harness.h) on
// every test run.
#include <gtest/gtest.h>

#include "fuzz/key_decoder_harness.h"
#include "support/fuzz_inputs.h"

namespace {

using testing_support::FuzzInput;
using testing_support::SavedFuzzInputs;

void ExpectAllPass(const std::vector<FuzzInput>& inputs) {
  for (const FuzzInput& in : inputs)
    EXPECT_EQ(key_decoder_harness::Run(reinterpret_cast<const uint8_t*>(in.bytes.data()),
                                       in.bytes.size()),
              "")
        << "input " << in.path;
}

TEST(KeyDecoderFuzzInputs, SeedsKeepEveryRule) {
  const auto inputs = SavedFuzzInputs("corpus", "key_decoder_fuzz");
  ASSERT_FALSE(inputs.empty()) << "no seed corpus found";
  ExpectAllPass(inputs);
}

// An input that once broke a rule must keep every rule from then on.
TEST(KeyDecoderFuzzInputs, SavedCrashInputsKeepEveryRule) {
  ExpectAllPass(SavedFuzzInputs("regressions", "key_decoder_fuzz"));
}

}  // namespace
