// Updates per second of the plain Gauss-Seidel sweeps and of the fast engine
// on calor2d-malha's type 1 grids of the L-shaped domain (skewed, the cells
// non-orthogonal quadrilaterals), timed side by side in each iteration so that the ratio
// fast/plain holds on a shared machine: counters plain_Mups, fast_Mups and
// fast/plain.
//
// Arguments: N1, N2 (real volumes), threads of the fast engine. The engine
// is the one escolher_motor picks for that grid and thread count, unless
// CALOR2D_BENCH_EM_VOO gives the sweeps in flight, CALOR2D_BENCH_THREADS the
// threads, CALOR2D_BENCH_LARGURA the tile width (0: one tile) or
// CALOR2D_BENCH_INSTRUCOES the widest instruction set it may use (base,
// avx2 or avx512), CALOR2D_BENCH_LANES the lanes of its vectors (4, or 8
// with AVX-512).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "sistema_tipo1.hpp"
#include "solver/gauss_seidel.hpp"
#include "solver/gauss_seidel_rapido.hpp"

namespace {

using Relogio = std::chrono::steady_clock;

double segundos(Relogio::time_point a, Relogio::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_Solver(benchmark::State& state) {
  const int N1 = static_cast<int>(state.range(0)), N2 = static_cast<int>(state.range(1));
  const int threads = static_cast<int>(state.range(2));
  calor2d::Estado e;
  calor2d::bench::montar_tipo1(e, N1, N2);
  const long long nt = static_cast<long long>(N1) * N2;
  // At least 300 sweeps, and about 2^27 updates, per engine and iteration:
  // a run long enough that setting up the workspace (on the largest grids
  // several plain sweeps, as many as thirty when the system is slow to give
  // new memory) does not hide the sweeps, though still far shorter than a
  // real solution.
  const int varreduras = static_cast<int>(std::max<long long>(300, (1LL << 27) / nt));
  calor2d::MotorRapido motor;
  const bool rapido = calor2d::escolher_motor(e.N1f, e.N2f, varreduras, threads, motor);
  if (const char* k = std::getenv("CALOR2D_BENCH_EM_VOO")) motor.em_voo = std::atoi(k);
  if (const char* t = std::getenv("CALOR2D_BENCH_THREADS")) motor.threads = std::atoi(t);
  if (const char* l = std::getenv("CALOR2D_BENCH_LARGURA")) motor.largura = std::atoi(l);
  if (const char* v = std::getenv("CALOR2D_BENCH_INSTRUCOES")) {
    const std::string_view conjunto = v;
    motor.instrucoes = conjunto == "base"   ? calor2d::Instrucoes::base
                       : conjunto == "avx2" ? calor2d::Instrucoes::avx2
                                            : calor2d::Instrucoes::avx512;
  }
  if (const char* l = std::getenv("CALOR2D_BENCH_LANES")) motor.lanes = std::atoi(l);
  const std::vector<double> inicial(e.T.dados(), e.T.dados() + e.T.tamanho());
  double t_simples = 0.0, t_rapido = 0.0;
  for (auto _ : state) {
    std::copy(inicial.begin(), inicial.end(), e.T.dados());
    const auto a = Relogio::now();
    calor2d::gauss_seidel(e.T, e.ap, e.ae, e.aw, e.an, e.as, e.ane, e.anw, e.ase, e.asw, e.bp, e.N1f, e.N2f, e.Ntf,
                          varreduras);
    const auto b = Relogio::now();
    std::copy(inicial.begin(), inicial.end(), e.T.dados());
    const auto c = Relogio::now();
    if (rapido)
      calor2d::gauss_seidel_rapido(calor2d::sistema_discreto(e), varreduras, motor);
    else
      calor2d::gauss_seidel(e.T, e.ap, e.ae, e.aw, e.an, e.as, e.ane, e.anw, e.ase, e.asw, e.bp, e.N1f, e.N2f,
                            e.Ntf, varreduras);
    const auto d = Relogio::now();
    t_simples += segundos(a, b);
    t_rapido += segundos(c, d);
  }
  const double atualizacoes = static_cast<double>(state.iterations()) * varreduras * static_cast<double>(nt);
  state.counters["plain_Mups"] = atualizacoes / t_simples / 1e6;
  state.counters["fast_Mups"] = atualizacoes / t_rapido / 1e6;
  state.counters["fast/plain"] = t_simples / t_rapido;
  state.counters["in_flight"] = rapido ? motor.em_voo : 0;
  state.counters["threads"] = rapido ? motor.threads : 0;
  state.counters["width"] = rapido ? motor.largura : 0;
  state.counters["lanes"] = rapido ? motor.lanes : 0;
}

// Small and thin grids, where the plain sweep may be the faster one, then
// every size from 16 x 16 to 4096 x 4096, on one thread and on two.
void grades(benchmark::internal::Benchmark* b) {
  b->ArgNames({"N1", "N2", "thr"});
  for (const auto& g : {std::pair{8, 8}, {256, 4}, {4, 256}, {8, 256}, {16, 256}, {32, 256}, {16, 1024}})
    b->Args({g.first, g.second, 1});
  for (const auto& g : {std::pair{16, 16}, {32, 32}, {64, 32}, {128, 64}, {256, 128}, {512, 256}, {1024, 512},
                        {2048, 1024}, {4096, 2048}, {4096, 4096}})
    for (const int thr : {1, 2}) b->Args({g.first, g.second, thr});
}

BENCHMARK(BM_Solver)->Apply(grades)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
BENCHMARK_MAIN();
