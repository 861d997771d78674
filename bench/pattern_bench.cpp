// SPDX-License-Identifier: MIT
// entry-form's validation patterns: the time a field waits when it is left.
// A pattern is compiled once, when the description is read, and its first
// match over a value builds the matcher's states, so both are measured: a
// match with the states built, and compile plus a first match.  The shapes
// are those that make a backtracking matcher run for seconds, and the
// worst one found near the size limit.
#include <benchmark/benchmark.h>

#include <string>

#include "tools/entry-form/pattern.h"

namespace {

struct Shape {
  const char* pattern;
  std::string value;
};

const Shape kShapes[] = {
    {"^(a+)+$", std::string(253, 'a') + "b"},
    {"(a|aa)+$", std::string(40, 'a') + "b"},
    {"(.*a){12}", std::string(30, 'a')},
    {"((a|b?){10}){33}", std::string(253, 'a') + "c"},
};

void Label(benchmark::State& state, const Shape& s) {
  state.SetLabel(std::string(s.pattern) + " on " + std::to_string(s.value.size()) + " chars");
}

void BM_Match(benchmark::State& state) {
  const Shape& s = kShapes[state.range(0)];
  std::string error;
  const entry_form::Pattern p = entry_form::CompilePattern(s.pattern, error);
  if (!p) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(entry_form::MatchesWhole(*p, s.value));
  Label(state, s);
}
BENCHMARK(BM_Match)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_CompileAndFirstMatch(benchmark::State& state) {
  const Shape& s = kShapes[state.range(0)];
  for (auto _ : state) {
    std::string error;
    const entry_form::Pattern p = entry_form::CompilePattern(s.pattern, error);
    benchmark::DoNotOptimize(p && entry_form::MatchesWhole(*p, s.value));
  }
  Label(state, s);
}
BENCHMARK(BM_CompileAndFirstMatch)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
