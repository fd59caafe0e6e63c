// Speed of the convergence study: the direct solution of one large grid and
// the whole default series of one problem on one grid type.

#include <benchmark/benchmark.h>

#include "estudo.hpp"
#include "processamento/processamento.hpp"

namespace {

using namespace calor2d;
using namespace calor2d::estudo;

// Sparse LU of the 9-point system of a 384 x 128 elliptic grid, problem 2:
// the matrix is assembled and factorised on every repetition.
void BM_solucao_direta_384x128(benchmark::State& estado) {
  Opcoes o;
  Estado e;
  estudar_malha(o, {384, 128}, produtor_gerador(2, 1.0, 1.0), e);
  for (auto _ : estado) {
    analise::resolver_sistema(e);
    benchmark::DoNotOptimize(e.T.dados());
  }
}
BENCHMARK(BM_solucao_direta_384x128)->Unit(benchmark::kMillisecond);

// Every step of the study for 12x4 .. 192x64, problem 2 on type 1 and on
// type 2 grids: mesh generation, metrics, system, direct solution and the
// measurements.
void BM_serie_padrao(benchmark::State& estado) {
  Opcoes o;
  o.tipo = static_cast<int>(estado.range(0));
  const ProdutorDeMalha produtor = produtor_gerador(o.tipo, o.dksi, o.deta);
  for (auto _ : estado) {
    for (Dimensao d : o.malhas) {
      Estado e;
      benchmark::DoNotOptimize(estudar_malha(o, d, produtor, e).Tm_num);
    }
  }
}
BENCHMARK(BM_serie_padrao)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
