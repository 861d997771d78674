// SPDX-License-Identifier: MIT
// The form fuzz target's seed sessions and saved crash inputs, replayed
// through the same checks as the fuzzer (fuzz/form_harness.h: edit buffers,
// capacities, the current field, the cursor, the saved file) on every test
// run.
#include <gtest/gtest.h>

#include "fuzz/form_harness.h"
#include "support/fuzz_inputs.h"

namespace {

using testing_support::FuzzInput;
using testing_support::SavedFuzzInputs;

void ExpectAllPass(const std::vector<FuzzInput>& inputs) {
  for (const FuzzInput& in : inputs) {
    const auto keys = form_harness::KeysFromBytes(
        reinterpret_cast<const uint8_t*>(in.bytes.data()), in.bytes.size());
    EXPECT_EQ(form_harness::RunForm(keys), "") << "input " << in.path;
  }
}

TEST(FormFuzzInputs, SeedSessionsKeepEveryInvariant) {
  const auto inputs = SavedFuzzInputs("corpus", "form_fuzz");
  ASSERT_FALSE(inputs.empty()) << "no seed corpus found";
  ExpectAllPass(inputs);
}

// An input that once broke an invariant must keep every one from then on.
TEST(FormFuzzInputs, SavedCrashInputsKeepEveryInvariant) {
  ExpectAllPass(SavedFuzzInputs("regressions", "form_fuzz"));
}

}  // namespace
