// calor2d-campo on the folders of calor2d runs: a converged and an
// unconverged run judged, the estimate the same under any load, a folder
// changed after the run noticed, files that cannot be written reported
// beside a whole summary, and gnuplot missing.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

#include "campo.hpp"
#include "campo_teste.hpp"
#include "coeficientes/coeficientes.hpp"
#include "malha_teste.hpp"
#include "matematica/seno.hpp"
#include "processamento/processamento.hpp"
#include "resultados/analitica.hpp"
#include "solver/gauss_seidel.hpp"

namespace calor2d {
namespace {

using namespace campo;
using teste::campo;
using teste::com_malha;
using teste::dividir;
using teste::escrever;
using teste::gerada;
using teste::ler;
using teste::numero_depois;
using teste::rodar;
using teste::Saida;

TEST(ProgramaCampo, ExecucaoConvergida24x8) {
  const teste::PastaDeTeste pasta("campo-24x8");
  com_malha(pasta, 24, 8, 2);
  rodar(pasta, 1000);
  std::vector<std::string> antes;
  for (const char* a : {"dados_poisson.txt", "malha.txt", "malha_vert_fict.txt", "malha_cent_fict.txt", "saida.txt"})
    antes.push_back(ler(pasta / a));

  const Saida r = campo(pasta, "");
  EXPECT_EQ(r.estado, 0) << r.erro;
  EXPECT_EQ(r.saida.find("# calor2d-campo: saida.txt\n\nmesh: sound\n\nconverged: yes - iteration error (max) "), 0u)
      << r.saida;
  EXPECT_LT(numero_depois(r.saida, "converged: yes - iteration error (max) "), 1e-12);
  EXPECT_NE(r.saida.find(" is below the bar 8.9e-05 (1 % of the discretisation error (max) 8.9e-03)\n"),
            std::string::npos)
      << r.saida;
  EXPECT_EQ(r.saida.find("Sweeps still needed"), std::string::npos);
  EXPECT_EQ(r.saida.find("Note:"), std::string::npos);
  EXPECT_TRUE(r.erro.empty() || r.erro.find("gnuplot not found") != std::string::npos) << r.erro;

  // The run's files are as they were; the new ones are in campo/.
  std::size_t k = 0;
  for (const char* a : {"dados_poisson.txt", "malha.txt", "malha_vert_fict.txt", "malha_cent_fict.txt", "saida.txt"})
    EXPECT_EQ(ler(pasta / a), antes[k++]) << a;

  // One row per real volume by volume number; T exactly as the listing
  // reads, the iteration error its difference from T_direct.
  const ResultadoListagem l = ler_listagem(antes[4]);
  std::stringstream csv(ler(pasta / "campo" / "saida_campo.csv"));
  std::string linha;
  std::getline(csv, linha);
  EXPECT_EQ(linha, "i,j,P,xp,yp,T,Ta,T_direct,iteration_error,residual,area");
  int linhas = 0;
  long long anterior = 0;
  while (std::getline(csv, linha)) {
    const auto c = dividir(linha, ',');
    ASSERT_EQ(c.size(), 11u) << linha;
    const long long i = std::stoll(c[0]), j = std::stoll(c[1]), P = std::stoll(c[2]);
    EXPECT_EQ(P, i + (j - 1) * 26);
    EXPECT_GT(P, anterior);
    anterior = P;
    EXPECT_TRUE(i >= 2 && i <= 25 && j >= 2 && j <= 9) << linha;
    EXPECT_EQ(std::strtod(c[5].c_str(), nullptr), l.listagem.T[static_cast<std::size_t>(P - 1)]) << linha;
    EXPECT_EQ(std::strtod(c[8].c_str(), nullptr),
              std::strtod(c[5].c_str(), nullptr) - std::strtod(c[7].c_str(), nullptr));
    // The residual of a converged field is at round-off on every volume, the
    // ones along the boundary included: the ring is rebuilt from the real
    // T, not left at the listing's analytical values (which would leave a
    // residual of the size of the discretisation error there).
    EXPECT_LT(std::fabs(std::strtod(c[9].c_str(), nullptr)), 1e-12) << linha;
    ++linhas;
  }
  EXPECT_EQ(linhas, 24 * 8);
  if (r.erro.empty()) {
    EXPECT_EQ(ler(pasta / "campo" / "saida_campo.png").substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  }

  // Without an analytical field the bar is relative to T, and the line says so.
  rodar(pasta, 10, 3);
  const Saida sem = campo(pasta, "");
  EXPECT_EQ(sem.estado, 0) << sem.erro;
  EXPECT_NE(sem.saida.find("\nconverged: yes - iteration error (max) 0: the listing's T is the direct solution on every "
                           "real volume (the bar: 1e-10 times max |T| 0.0e+00, the problem having no analytical field)"),
            std::string::npos)
      << sem.saida;
}

// Sweeps from the run's start until the iteration error (max) is below 1 %
// of the discretisation error (max): the truth the estimate is held to.
long long varreduras_necessarias(int N1, int N2) {
  Estado e;
  e.pi = pi;
  e.problema = 2;
  malha::carregar_malha(gerada(N1, N2, 2), e);
  construir_sistema(e);
  analise::resolver_sistema(e);
  Campo direto;
  direto.alocar(e.Ntf);
  for (long long P = 1; P <= e.Ntf; ++P) direto[P] = e.T[P];
  solucao_analitica(e);
  const double barra = 0.01 * analise::normas_diferenca(e, direto, e.Ta).max;
  teste::preencher(e.T, 0.0);
  long long verdade = 0;
  while (!(analise::normas_diferenca(e, e.T, direto).max < barra) && verdade < 1000000) {
    gauss_seidel(e.T, e.ap, e.ae, e.aw, e.an, e.as, e.ane, e.anw, e.ase, e.asw, e.bp, e.N1f, e.N2f, e.Ntf, 1);
    ++verdade;
  }
  return verdade;
}

TEST(ProgramaCampo, ExecucaoNaoConvergida96x32) {
  const long long verdade = varreduras_necessarias(96, 32);
  // After 100 sweeps the count is found by running the sweeps; after 1000,
  // from the contraction. Either way within a factor 2 of the truth.
  const teste::PastaDeTeste pasta("campo-96x32");
  com_malha(pasta, 96, 32, 2);
  for (const auto& [feitas, forma] : {std::pair{100, "Sweeps still needed: "}, {1000, "Sweeps still needed: about "}}) {
    rodar(pasta, feitas);
    const Saida r = campo(pasta, "--saida fora");
    EXPECT_EQ(r.estado, 3) << r.erro;
    EXPECT_NE(r.saida.find("\nconverged: no - iteration error (max) "), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find(" times the bar 2.4e-05 (1 % of the discretisation error (max) 2.4e-03)\n"),
              std::string::npos)
        << r.saida;
    const double sugeridas = numero_depois(r.saida, forma);
    ASSERT_FALSE(std::isnan(sugeridas)) << r.saida;
    // An extrapolated count is "about" so many, never a floor: "or more"
    // only for the counted one.
    const std::string total = std::to_string(feitas + static_cast<long long>(sugeridas));
    EXPECT_NE(r.saida.find(feitas == 100 ? ", so itmax x itsolver = " + total + " or more"
                                         : ", so itmax x itsolver of about " + total + " ("),
              std::string::npos)
        << r.saida;
    EXPECT_GE(sugeridas, (verdade - feitas) / 2.0) << verdade;
    EXPECT_LE(sugeridas, (verdade - feitas) * 2.0) << verdade;
    EXPECT_TRUE(fs::exists(pasta / "fora" / "saida.vts"));
  }

  // The budget is counted in sweeps: the same summary with both cores kept
  // busy; a budget too short for the count gives a lower bound the truth
  // does not contradict; none gives no estimate.
  const Saida livre = campo(pasta, "--saida fora");
  std::atomic<bool> parar{false};
  std::vector<std::thread> carga;
  for (int k = 0; k < 2; ++k)
    carga.emplace_back([&] {
      volatile double x = 1.0;
      while (!parar.load(std::memory_order_relaxed)) x = x * 1.0000001 + 1e-9;
    });
  const Saida carregada = campo(pasta, "--saida fora");
  parar = true;
  for (std::thread& t : carga) t.join();
  EXPECT_EQ(carregada.saida, livre.saida);
  EXPECT_EQ(carregada.estado, 3);

  const Saida curta = campo(pasta, "--saida fora --estimativa 150");
  EXPECT_EQ(curta.estado, 3);
  EXPECT_NE(curta.saida.find("\nSweeps still needed: estimate unavailable: the budget of 150 sweeps (--estimativa) ran "
                             "out before the contraction per sweep settled. The run needs more than "),
            std::string::npos)
      << curta.saida;
  const double minimo = numero_depois(curta.saida, "The run needs more than ");
  EXPECT_GE(minimo, 150);
  EXPECT_LE(minimo, verdade - 1000);
  const Saida nenhuma = campo(pasta, "--saida fora --estimativa 0");
  EXPECT_EQ(nenhuma.estado, 3);
  EXPECT_NE(nenhuma.saida.find("\nSweeps still needed: not estimated (--estimativa 0).\n"), std::string::npos);
}

// A listing row's field k (0 xp, 1 yp, 2 T, 3 Ta) for volume P, or the line
// of a mean, given a new text of 25 columns.
std::string trocar_campo(const std::string& listagem, long long P, int k, const std::string& texto) {
  std::size_t inicio = listagem.find("Campo de temperaturas");
  for (long long n = 0; n < P + 2; ++n) inicio = listagem.find('\n', inicio) + 1;
  return listagem.substr(0, inicio + 25 * k) + texto + listagem.substr(inicio + 25 * k + 25);
}
std::string trocar_media(const std::string& listagem, const std::string& nome, const std::string& texto) {
  const std::size_t inicio = listagem.rfind('\n', listagem.find("= " + nome + ":")) + 1;
  return listagem.substr(0, inicio) + texto + listagem.substr(inicio + 25);
}

// A converged run's folder changed after the run: the verdict stays what
// the listing's field earns, and each change gets its note.
TEST(ProgramaCampo, MudancasDepoisDaExecucaoNotadas) {
  const teste::PastaDeTeste pasta("campo-mudada");
  com_malha(pasta, 12, 4, 2);
  rodar(pasta, 2000);
  const std::string listagem = ler(pasta / "saida.txt"), dados = ler(pasta / "dados_poisson.txt");
  const struct {
    const char* nome;
    std::function<void()> mudar;
    int estado;
    std::string nota;  // empty: no note
  } casos[] = {
      {"unchanged", [] {}, 0, ""},
      {"Tm_num", [&] { escrever(pasta / "saida.txt", trocar_media(listagem, "Tm_num", "    3.000000000000000E-01")); }, 0,
       "Note: saida.txt: its Tm_num, 0.3, is not the mean of its own T, 0.2618"},
      {"Tm_an", [&] { escrever(pasta / "saida.txt", trocar_media(listagem, "Tm_an", "    3.000000000000000E-01")); }, 0,
       "Note: saida.txt: its Tm_an, 0.3, is not the exact mean, 0.270189823046234"},
      {"one Ta", [&] { escrever(pasta / "saida.txt", trocar_campo(listagem, 20, 3, "    2.500000000000000E-01")); }, 0,
       "Note: saida.txt: the Ta of 1 of its 84 rows is not the analytical field at the row's centroid (the first on "
       "line "},
      // One T raised by 1e-6: under the bar, but the residual points at it.
      {"one T",
       [&] {
         const ResultadoListagem l = ler_listagem(listagem);
         char t[32];
         std::snprintf(t, sizeof t, "%25.15E", l.listagem.T[19] + 1e-6);
         escrever(pasta / "saida.txt", trocar_campo(listagem, 20, 2, t));
       },
       0, "Note: one volume stands out: the residual of P 20 (i 6, j 2), "},
      {"itmax", [&] { escrever(pasta / "dados_poisson.txt", teste::trocar_linha(dados, 5, "2")); }, 0,
       "Note: dados_poisson.txt now gives itmax 2 and itsolver 2000, where the listing was made with itmax 1 and "
       "itsolver 2000: the run data file was changed after the run; the listing's sweeps are the ones judged"},
      // A T that is not finite: the verdict says so; gnuplot draws the maps
      // without a warning.
      {"T not finite", [&] { escrever(pasta / "saida.txt", trocar_campo(listagem, 20, 2, "1#INF....................")); },
       3, "\nconverged: no - iteration error (max) inf at (i, j) = (6, 2) is not finite, against the bar "},
  };
  for (const auto& c : casos) {
    escrever(pasta / "saida.txt", listagem);
    escrever(pasta / "dados_poisson.txt", dados);
    c.mudar();
    const Saida r = campo(pasta, "");
    EXPECT_EQ(r.estado, c.estado) << c.nome << "\n" << r.erro;
    EXPECT_TRUE(r.erro.empty() || r.erro.find("gnuplot not found") != std::string::npos) << c.nome << "\n" << r.erro;
    if (c.nota.empty()) {
      EXPECT_EQ(r.saida.find("Note:"), std::string::npos) << r.saida;
      continue;
    }
    EXPECT_NE(r.saida.find(c.nota), std::string::npos) << c.nome << "\n" << r.saida;
    if (c.estado == 0) {
      EXPECT_NE(r.saida.find("\nconverged: yes - "), std::string::npos) << c.nome;
    }
  }
}

// Files that cannot be written: the summary is whole, the failure is said
// there and on standard error with the way out, and the status is 1.
TEST(ProgramaCampo, ArquivosQueNaoSeGravam) {
  const teste::PastaDeTeste pasta("campo-sem-gravar");
  com_malha(pasta, 12, 4, 2);
  rodar(pasta, 2000);
  escrever(pasta / "um_arquivo", "");
  const struct {
    const char* nome;
    std::function<void()> preparar;
    std::string argumentos, motivo;
  } casos[] = {
      {"a folder where the .vts goes", [&] { fs::create_directories(pasta / "campo" / "saida.vts"); }, "",
       "cannot write " + (fs::path("campo") / "saida.vts").string() + " - expected a writable folder, the system says: "},
      {"--saida inside a file", [] {}, "--saida um_arquivo/campo",
       "cannot create the folder " + fs::path("um_arquivo/campo").lexically_normal().string()},
  };
  for (const auto& c : casos) {
    c.preparar();
    const Saida r = campo(pasta, c.argumentos);
    EXPECT_EQ(r.estado, 1) << c.nome;
    EXPECT_EQ(r.saida.find("# calor2d-campo: saida.txt\n\nmesh: sound\n\nconverged: yes - "), 0u) << r.saida;
    EXPECT_NE(r.saida.find("\n\nfiles: not written - " + c.motivo), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find("## Mesh check"), std::string::npos) << c.nome;
    EXPECT_EQ(r.erro.rfind("calor2d-campo: " + c.motivo, 0), 0u) << r.erro;
    EXPECT_NE(r.erro.find("; give a folder that can be written with --saida\n"), std::string::npos) << r.erro;
  }
}

TEST(ProgramaCampo, SemGnuplotDizEGuardaDadosERoteiro) {
  const teste::PastaDeTeste pasta("campo-sem-gnuplot");
  com_malha(pasta, 12, 4, 2);
  rodar(pasta, 2000);
  const Saida r = campo(pasta, "", {{"PATH", "/nonexistent"}});
  EXPECT_EQ(r.estado, 0) << r.erro;
  EXPECT_EQ(r.erro,
            "calor2d-campo: gnuplot not found - the plot was not drawn; the data (saida_campo.dat) and the script "
            "(saida_campo.gp) are in campo: run \"gnuplot saida_campo.gp\" there\n");
  EXPECT_TRUE(fs::exists(pasta / "campo" / "saida_campo.gp"));
  EXPECT_FALSE(fs::exists(pasta / "campo" / "saida_campo.png"));
}

}  // namespace
}  // namespace calor2d
