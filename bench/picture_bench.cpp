// SPDX-License-Identifier: MIT
// Value formatting runs after every key of the numeric editor; these measure
// it on a typical number picture, with and without a floating currency, and
// the way back through StripPicture.
#include <benchmark/benchmark.h>

#include "entry/picture.h"

namespace {

using bfentry::entry::PStr;

void BM_FormatNumber(benchmark::State& state) {
  const PStr picture("999,999.99");
  const PStr value("-1234.5");
  PStr display;
  for (auto _ : state) {
    bfentry::entry::FormatValue(picture, value, display, 0);
    benchmark::DoNotOptimize(display);
  }
}
BENCHMARK(BM_FormatNumber);

void BM_FormatFloatingCurrency(benchmark::State& state) {
  const PStr picture("$$$$$$9,999.99");
  const PStr value("-1234.5");
  PStr display;
  for (auto _ : state) {
    bfentry::entry::FormatValue(picture, value, display, 0);
    benchmark::DoNotOptimize(display);
  }
}
BENCHMARK(BM_FormatFloatingCurrency);

// The editors reformat their display buffer onto itself, which takes the
// already-formatted path (a strip first).
void BM_ReformatInPlace(benchmark::State& state) {
  const PStr picture("999,999.99");
  PStr buf;
  bfentry::entry::FormatValue(picture, PStr("-1234.5"), buf, 0);
  for (auto _ : state) {
    bfentry::entry::FormatValue(picture, buf, buf, 0);
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(BM_ReformatInPlace);

void BM_StripPicture(benchmark::State& state) {
  const PStr picture("$$$$$$9,999.99");
  PStr source;
  bfentry::entry::FormatValue(picture, PStr("-1234.5"), source, 0);
  PStr result;
  for (auto _ : state) {
    bfentry::entry::StripPicture(picture, source, result);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_StripPicture);

// Cost against picture length: should grow linearly.
void BM_FormatLongPicture(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  PStr picture;
  for (int i = 1; i <= n; ++i) picture.Append(i % 4 == 0 ? ',' : '9');
  PStr value;
  for (int i = 1; i <= n / 2; ++i) value.Append('7');
  PStr display;
  for (auto _ : state) {
    bfentry::entry::FormatValue(picture, value, display, 0);
    benchmark::DoNotOptimize(display);
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_FormatLongPicture)->RangeMultiplier(4)->Range(16, 255)->Complexity(benchmark::oN);

}  // namespace
