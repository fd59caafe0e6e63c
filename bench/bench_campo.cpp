// calor2d-campo's whole task on the folder of a 1024 x 512 run (527 360
// unknowns): read the run, check the mesh, solve the system directly,
// estimate the sweeps still needed, write the .vts, the CSV and the maps
// (gnuplot, a process of its own: the wall-clock time is the measure). The
// folder is made once, outside the timing: the generator's type 1 grid, the
// run data file and the listing of 1000 sweeps made by calor2d's steps.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "campo.hpp"
#include "gerador.hpp"
#include "matematica/seno.hpp"
#include "processamento/processamento.hpp"
#include "resultados/analitica.hpp"
#include "resultados/relatorio.hpp"
#include "servicos/falha.hpp"

namespace {

namespace fs = std::filesystem;
using namespace calor2d;

void nomear(Nome& n, std::string_view t) {
  n = nome_em_branco();
  std::copy(t.begin(), t.end(), n.begin());
}

fs::path pasta_da_execucao(int N1, int N2, int varreduras) {
  const fs::path pasta = fs::temp_directory_path() / ("calor2d-bench-campo-" + std::to_string(N1) + "x" + std::to_string(N2));
  fs::remove_all(pasta);
  fs::create_directories(pasta);
  malha::Opcoes o;
  o.N1 = N1;
  o.N2 = N2;
  o.tipo = 1;
  const malha::Malha m = malha::gerar_malha(o);
  malha::gravar_malha(m, (pasta / "malha").string());
  std::ofstream(pasta / "dados_poisson.txt") << "malha\nsaida\n2\n" << varreduras << "\n1\n0\n0\n";

  Estado e;
  e.pi = pi;
  nomear(e.nome_entrada, "malha");
  nomear(e.nome_saida, "saida");
  e.problema = 2;
  e.itsolver = varreduras;
  e.itmax = 1;
  malha::carregar_malha(m, e);
  construir_sistema(e);
  resolver(e);
  solucao_analitica(e);
  ficticios_analiticos(e);
  temperatura_media(e);
  std::ofstream(pasta / "saida.txt", std::ios::binary) << texto_da_listagem(e);
  return pasta;
}

void BM_campo_1024x512(benchmark::State& estado) {
  definir_modo_de_falha(ModoDeFalha::lancar);
  const fs::path pasta = pasta_da_execucao(1024, 512, 1000);
  campo::OpcoesPasta o;
  o.saida = pasta / "campo";
  for (auto _ : estado) {
    const campo::Relato r = campo::julgar_pasta(pasta, o);
    if (r.estado != campo::estado_nao_convergiu) estado.SkipWithError("the run was not judged sound and unconverged");
  }
  estado.counters["unknowns"] = 1024.0 * 512 + 2 * 1024 + 2 * 512;
  fs::remove_all(pasta);
}
BENCHMARK(BM_campo_1024x512)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
