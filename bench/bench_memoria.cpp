// Peak memory of a whole run: the built program on a type 1 grid of
// 1024 x 512 volumes (made by the grid generator's library) with 0 sweeps,
// its peak resident set as the kernel counts it for the finished child,
// against the 28 field arrays the run must hold. The listing is written in
// pieces, so its size (the tables switched on or off) should not show.
//
// Counters: pico_MB (peak resident set), campos_MB (the 28 arrays of Ntf
// doubles) and razao, their ratio.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gerador.hpp"

namespace {

namespace fs = std::filesystem;

// Runs calor2d in `pasta` with no editor and its streams discarded; the
// peak resident set of the run in bytes, or -1 when it failed.
double pico_da_execucao(const fs::path& pasta) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int nulo = ::open("/dev/null", O_WRONLY);
    if (::chdir(pasta.c_str()) != 0 || nulo < 0 || ::dup2(nulo, 1) < 0 || ::dup2(nulo, 2) < 0) ::_exit(127);
    ::setenv("COMSPEC", "true", 1);
    ::execl(CALOR2D_PROGRAMA, CALOR2D_PROGRAMA, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int estado = 0;
  rusage uso{};
  if (pid < 0 || ::wait4(pid, &estado, 0, &uso) != pid || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
    return -1.0;
  return static_cast<double>(uso.ru_maxrss) * 1024.0;  // ru_maxrss counts kilobytes
}

void BM_PicoDeMemoria(benchmark::State& state) {
  calor2d::malha::Opcoes o;
  o.N1 = static_cast<int>(state.range(0));
  o.N2 = static_cast<int>(state.range(1));
  o.tipo = 1;
  const std::string tabelas = state.range(2) != 0 ? "1" : "0";
  char modelo[] = "/tmp/calor2d-memoria.XXXXXX";
  if (::mkdtemp(modelo) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path pasta = modelo;
  calor2d::malha::gravar_malha(calor2d::malha::gerar_malha(o), (pasta / "malha").string());
  std::ofstream(pasta / "dados_poisson.txt") << "malha\nsaida\n1\n0\n0\n" << tabelas << "\n" << tabelas << "\n";
  double pico = 0.0;
  for (auto _ : state) pico = pico_da_execucao(pasta);
  fs::remove_all(pasta);
  if (pico < 0.0) {
    state.SkipWithError("the run failed");
    return;
  }
  const double Ntf = static_cast<double>(o.N1 + 2) * (o.N2 + 2);
  const double campos = 28.0 * Ntf * sizeof(double);
  state.counters["pico_MB"] = pico / 1e6;
  state.counters["campos_MB"] = campos / 1e6;
  state.counters["razao"] = pico / campos;
}
BENCHMARK(BM_PicoDeMemoria)
    ->ArgNames({"N1", "N2", "tabelas"})
    ->Args({1024, 512, 0})
    ->Args({1024, 512, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
