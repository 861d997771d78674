// SPDX-License-Identifier: MIT
// The description fuzz target's seeds (its own and the example forms) and
// saved crash inputs, replayed through the fuzzer's checks
// (fuzz/description_harness.h) on every test run.
#include <gtest/gtest.h>

#include "fuzz/description_harness.h"
#include "support/fuzz_inputs.h"

namespace {

using testing_support::FuzzInput;
using testing_support::SavedFuzzInputs;

void ExpectAllPass(const std::vector<FuzzInput>& inputs) {
  for (const FuzzInput& in : inputs)
    EXPECT_EQ(description_harness::Run(reinterpret_cast<const uint8_t*>(in.bytes.data()),
                                       in.bytes.size()),
              "")
        << "input " << in.path;
}

TEST(DescriptionFuzzInputs, SeedsKeepEveryRule) {
  const auto inputs = SavedFuzzInputs("corpus", "description_fuzz");
  ASSERT_FALSE(inputs.empty()) << "no seed corpus found";
  ExpectAllPass(inputs);
}

TEST(DescriptionFuzzInputs, SavedCrashInputsKeepEveryRule) {
  ExpectAllPass(SavedFuzzInputs("regressions", "description_fuzz"));
}

}  // namespace
