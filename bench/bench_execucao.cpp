// The whole run with 0 sweeps, phase by phase, on a type 1 grid written to
// disk once by the grid generator's library: reading the three mesh files,
// building the discrete system (field arrays, metrics, coefficients, source
// and boundary values), the analytical field and means, and the listing
// written and handed to the editor (a stand-in that returns at once). Each
// phase is given in plain sweeps of the same grid measured in the same
// process, so that the figures hold on a shared machine, and the reader and
// the listing also in MB/s.
//
// The grid is 1024 x 512 volumes unless CALOR2D_BENCH_MALHA says otherwise,
// as N1xN2: CALOR2D_BENCH_MALHA=4096x2048 writes about 1.2 GB of mesh files
// and an 860 MB listing to /tmp.
//
// Counters: read_MBps, listing_MBps, and in plain sweeps read_sw,
// system_sw, analytic_sw, listing_sw and run_sw (their sum).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "entrada/leitura_malha.hpp"
#include "gerador.hpp"
#include "matematica/seno.hpp"
#include "processamento/processamento.hpp"
#include "resultados/analitica.hpp"
#include "resultados/relatorio.hpp"
#include "solver/gauss_seidel.hpp"

namespace {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

double segundos(Relogio::time_point a, Relogio::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void definir_nome(calor2d::Nome& n, const std::string& texto) {
  n = calor2d::nome_em_branco();
  std::copy(texto.begin(), texto.end(), n.begin());
}

// The folder of the run, with the mesh files written once for the process
// and removed when it ends.
class Pasta {
 public:
  Pasta() {
    int N1 = 1024, N2 = 512;
    if (const char* m = std::getenv("CALOR2D_BENCH_MALHA")) std::sscanf(m, "%dx%d", &N1, &N2);
    opcoes_.N1 = N1;
    opcoes_.N2 = N2;
    opcoes_.tipo = 1;
    char modelo[] = "/tmp/calor2d-execucao.XXXXXX";
    if (::mkdtemp(modelo) == nullptr) return;
    caminho_ = modelo;
    calor2d::malha::gravar_malha(calor2d::malha::gerar_malha(opcoes_), (caminho_ / "malha").string());
    for (const char* sufixo : {calor2d::sufixo_cabecalho, calor2d::sufixo_tabela, calor2d::sufixo_centroides})
      bytes_da_malha_ += static_cast<double>(fs::file_size(caminho_ / ("malha" + std::string(sufixo))));
  }
  ~Pasta() {
    if (!caminho_.empty()) fs::remove_all(caminho_);
  }

  const fs::path& caminho() const { return caminho_; }
  const calor2d::malha::Opcoes& opcoes() const { return opcoes_; }
  double bytes_da_malha() const { return bytes_da_malha_; }

 private:
  calor2d::malha::Opcoes opcoes_;
  fs::path caminho_;
  double bytes_da_malha_ = 0.0;
};

// One plain sweep over the system in `e`, the median of a few.
double varredura_simples(calor2d::Estado& e) {
  std::vector<double> tempos;
  for (int k = 0; k < 8; ++k) {
    const auto a = Relogio::now();
    calor2d::gauss_seidel(e.T, e.ap, e.ae, e.aw, e.an, e.as, e.ane, e.anw, e.ase, e.asw, e.bp, e.N1f, e.N2f, e.Ntf,
                          1);
    tempos.push_back(segundos(a, Relogio::now()));
  }
  std::sort(tempos.begin() + 1, tempos.end());  // the first one warms the caches
  return tempos[1 + (tempos.size() - 1) / 2];
}

void BM_Execucao(benchmark::State& state) {
  static const Pasta pasta;
  if (pasta.caminho().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const auto original = fs::current_path();
  fs::current_path(pasta.caminho());
  ::setenv("COMSPEC", "true", 1);  // stands in for the editor
  double leitura = 0.0, sistema = 0.0, analitica = 0.0, listagem = 0.0, varredura = 0.0, bytes_listagem = 0.0;
  for (auto _ : state) {
    calor2d::Estado e;
    e.pi = calor2d::pi;
    e.problema = 2;
    e.itsolver = 1;
    e.itmax = 0;
    definir_nome(e.nome_entrada, "malha");
    definir_nome(e.nome_saida, "saida");
    const auto a = Relogio::now();
    calor2d::leitura_malha(e);
    const auto b = Relogio::now();
    calor2d::construir_sistema(e);
    calor2d::resolver(e);
    const auto c = Relogio::now();
    calor2d::solucao_analitica(e);
    calor2d::ficticios_analiticos(e);
    calor2d::temperatura_media(e);
    const auto d = Relogio::now();
    calor2d::relatorio(e);
    const auto f = Relogio::now();
    leitura += segundos(a, b);
    sistema += segundos(b, c);
    analitica += segundos(c, d);
    listagem += segundos(d, f);
    varredura += varredura_simples(e);
    bytes_listagem += static_cast<double>(fs::file_size("saida.txt"));
  }
  fs::current_path(original);
  const double n = static_cast<double>(state.iterations());
  state.counters["read_MBps"] = pasta.bytes_da_malha() * n / leitura / 1e6;
  state.counters["listing_MBps"] = bytes_listagem / listagem / 1e6;
  state.counters["read_sw"] = leitura / varredura;
  state.counters["system_sw"] = sistema / varredura;
  state.counters["analytic_sw"] = analitica / varredura;
  state.counters["listing_sw"] = listagem / varredura;
  state.counters["run_sw"] = (leitura + sistema + analitica + listagem) / varredura;
  state.counters["sweep_ms"] = varredura / n * 1e3;
  state.SetLabel(std::to_string(pasta.opcoes().N1) + " x " + std::to_string(pasta.opcoes().N2));
}
BENCHMARK(BM_Execucao)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
