// calor2d's correctly rounded sine beside the C library's sin, on 4096
// arguments spread over [0, pi/2], the range calor2d takes sines of: time
// per call, each call independent of the others. The goal: at most three
// times the library's time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "matematica/seno.hpp"

namespace {

std::vector<double> argumentos() {
  std::mt19937_64 gerador(1);
  std::vector<double> x(4096);
  for (double& v : x) v = static_cast<double>(gerador() >> 11) * 0x1p-53 * (calor2d::pi / 2);
  return x;
}

template <double (*funcao)(double)>
void BM_Seno(benchmark::State& state) {
  const std::vector<double> x = argumentos();
  for (auto _ : state)
    for (const double v : x) benchmark::DoNotOptimize(funcao(v));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(x.size()));
  state.counters["ns_por_chamada"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(x.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

double seno_da_biblioteca(double x) { return std::sin(x); }

}  // namespace

BENCHMARK(BM_Seno<calor2d::seno>)->Name("calor2d_seno");
BENCHMARK(BM_Seno<seno_da_biblioteca>)->Name("biblioteca_sin");
BENCHMARK_MAIN();
