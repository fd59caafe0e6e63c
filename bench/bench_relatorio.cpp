// Formatting and writing the listing of a 512 x 256 mesh with both tables
// switched on (about 68 MB): the formatting alone, piece by piece as the
// run streams it and gathered into one text, and the whole relatorio
// (formatting, the pieces written to a new file flushed to disk and renamed
// over the listing, the editor command).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "processamento/processamento.hpp"
#include "resultados/relatorio.hpp"

namespace {

calor2d::Estado malha_grande() {
  calor2d::Estado e;
  e.N1 = 512;
  e.N2 = 256;
  e.N1f = e.N1 + 2;
  e.N2f = e.N2 + 2;
  e.Nt = e.N1 * e.N2;
  e.Ntf = e.N1f * e.N2f;
  e.lista_metricas = 1;
  e.lista_coeficientes = 1;
  e.problema = 2;
  e.tipo_malha = 2;
  e.nome_entrada = calor2d::nome_em_branco();
  e.nome_saida = calor2d::nome_em_branco();
  e.nome_saida[0] = 'b';
  e.xp.alocar(e.Ntf);
  e.yp.alocar(e.Ntf);
  calor2d::alocar_campos(e);
  for (calor2d::Campo* c : {&e.xp, &e.yp, &e.x_ksi_e, &e.y_ksi_e, &e.x_ksi_n, &e.y_ksi_n, &e.x_eta_e, &e.y_eta_e,
                            &e.x_eta_n, &e.y_eta_n, &e.alpha, &e.gama, &e.beta_e, &e.beta_n, &e.Jp, &e.Je, &e.Jn,
                            &e.ap, &e.ae, &e.aw, &e.an, &e.as, &e.ane, &e.anw, &e.ase, &e.asw, &e.bp, &e.T, &e.Ta})
    for (int P = 1; P <= e.Ntf; ++P) (*c)[P] = std::sin(0.001 * P) * 1e3 / P;
  return e;
}

void BM_ListagemEmPedacos(benchmark::State& state) {
  const calor2d::Estado e = malha_grande();
  for (auto _ : state) {
    std::size_t bytes = 0;
    calor2d::escrever_listagem(e, [&bytes](std::string_view pedaco) {
      benchmark::DoNotOptimize(pedaco.data());
      bytes += pedaco.size();
      return true;
    });
    state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(bytes));
  }
}
BENCHMARK(BM_ListagemEmPedacos)->Unit(benchmark::kMillisecond);

void BM_TextoDaListagem(benchmark::State& state) {
  const calor2d::Estado e = malha_grande();
  for (auto _ : state) {
    std::string t = calor2d::texto_da_listagem(e);
    benchmark::DoNotOptimize(t.data());
    state.SetBytesProcessed(state.bytes_processed() + static_cast<int64_t>(t.size()));
  }
}
BENCHMARK(BM_TextoDaListagem)->Unit(benchmark::kMillisecond);

void BM_Relatorio(benchmark::State& state) {
  calor2d::Estado e = malha_grande();
  const auto original = std::filesystem::current_path();
  char modelo[] = "/tmp/calor2d-bench.XXXXXX";
  if (::mkdtemp(modelo) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::filesystem::current_path(modelo);
  ::setenv("COMSPEC", "/bin/true", 1);  // stands in for the editor
  for (auto _ : state) calor2d::relatorio(e);
  std::filesystem::current_path(original);
  std::filesystem::remove_all(modelo);
}
BENCHMARK(BM_Relatorio)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
