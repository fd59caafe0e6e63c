// The judges on large grids: the discrete system of a type 1 grid of N1 x
// N1/2 volumes (problem 2) solved by sparse LU and by PETSc, the matrix
// assembled on every repetition. Where the two meet sets
// analise::limiar_multigrade. Under mpirun -n P the PETSc rows run over P
// processes (rank 0 runs the benchmark, the others take part in the solves).
//
//   build/bench/bench_grandes --benchmark_filter=petsc
//   mpirun -n 2 build/bench/bench_grandes --benchmark_filter=petsc

#include <benchmark/benchmark.h>

#include "analise/paralelo.hpp"
#include "analise/solucao.hpp"
#include "sistema_tipo1.hpp"

namespace {

using namespace calor2d;

void solucao(benchmark::State& estado, analise::Escolha escolha) {
  const int N1 = static_cast<int>(estado.range(0));
  Estado e;
  bench::montar_tipo1(e, N1, N1 / 2);
  analise::OpcoesSolucao o;
  o.escolha = escolha;
  analise::Solucao s;
  for (auto _ : estado) {
    s = analise::resolver_sistema(e, o);
    benchmark::DoNotOptimize(e.T.dados());
  }
  estado.counters["unknowns"] = static_cast<double>(s.incognitas);
  estado.counters["iterations"] = static_cast<double>(s.iteracoes);
  estado.counters["residual"] = s.residuo_relativo;
  estado.SetLabel(analise::nome_do_metodo(s));
}

void BM_solucao_lu(benchmark::State& estado) { solucao(estado, analise::Escolha::lu); }
void BM_solucao_petsc(benchmark::State& estado) {
  if (!analise::petsc_disponivel()) {
    estado.SkipWithError("this build has no PETSc");
    return;
  }
  solucao(estado, analise::Escolha::petsc);
}
// N1 = 724 gives 264 260 unknowns, about limiar_multigrade.
BENCHMARK(BM_solucao_lu)->Arg(128)->Arg(256)->Arg(384)->Arg(448)->Arg(512)->Arg(724)->Arg(1024)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_solucao_petsc)->Arg(128)->Arg(256)->Arg(384)->Arg(448)->Arg(512)->Arg(724)->Arg(1024)->Arg(2048)
    ->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  analise::Processos processos;
  if (!processos.raiz()) return processos.servir();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
