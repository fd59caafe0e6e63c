// The judges' scalable solver: PETSc's solution against the sparse LU's on
// grids small enough for both, the same verdict and errors from one process
// and from two under mpirun, and the command line that chooses. In a build
// without PETSc each of these says why it skips.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analise/medidas.hpp"
#include "analise/paralelo.hpp"
#include "analise/solucao.hpp"
#include "coeficientes/coeficientes.hpp"
#include "execucao_teste.hpp"
#include "gerador.hpp"
#include "matematica/seno.hpp"
#include "processamento/processamento.hpp"
#include "resultados/analitica.hpp"

namespace calor2d {
namespace {

namespace fs = std::filesystem;
using teste::ler;

constexpr const char* sem_petsc = "this build has no PETSc (Debian's libpetsc-real-dev; scripts/preparar.sh testes)";

// The discrete system of problem `problema` on the generator's grid.
void montar(Estado& e, int N1, int N2, int tipo, int problema) {
  malha::Opcoes o;
  o.N1 = N1;
  o.N2 = N2;
  o.tipo = tipo;
  e.pi = pi;
  e.problema = problema;
  malha::carregar_malha(malha::gerar_malha(o), e);
  construir_sistema(e);
}

// The tolerance's promise: PETSc's solution is off the exact one of the
// discrete system (the LU's, to round-off) by less than 1e-3 of the bar
// calor2d-campo judges against, 1 % of the discretisation error (max).
TEST(SolucaoPetsc, IgualALuAMilesimoDaBarra) {
  if (!analise::petsc_disponivel()) GTEST_SKIP() << sem_petsc;
  struct Caso {
    int N1, N2, tipo, problema;
  };
  const Caso casos[] = {
      {24, 8, 2, 2},
      {96, 32, 1, 2},
      {96, 32, 2, 1},
      {128, 64, 2, 2},
      {2, 1, 1, 2},  // one real volume: the ring's rows and the corners' identities are nearly all of it
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.N1) + "x" + std::to_string(c.N2) + " type " + std::to_string(c.tipo) + " problem " +
                 std::to_string(c.problema));
    Estado e;
    montar(e, c.N1, c.N2, c.tipo, c.problema);
    analise::OpcoesSolucao o;
    o.escolha = analise::Escolha::lu;
    ASSERT_EQ(analise::resolver_sistema(e, o).metodo, analise::Metodo::lu);
    const std::vector<double> lu(e.T.dados(), e.T.dados() + e.Ntf);
    solucao_analitica(e);
    double discretizacao = 0.0;
    analise::cada_real(e, [&](long long, long long, long long P) {
      discretizacao = std::max(discretizacao, std::fabs(lu[static_cast<std::size_t>(P - 1)] - e.Ta[P]));
    });

    o.escolha = analise::Escolha::petsc;
    int fases = 0;
    o.fase = [&](analise::FaseSolucao) { ++fases; };
    const analise::Solucao s = analise::resolver_sistema(e, o);
    EXPECT_EQ(s.metodo, analise::Metodo::multigrade);
    EXPECT_EQ(s.incognitas, static_cast<long long>(e.Ntf) - 4);
    EXPECT_EQ(s.tolerancia, analise::tolerancia_multigrade);
    EXPECT_TRUE(s.convergiu);
    EXPECT_LE(s.residuo_relativo, s.tolerancia);
    EXPECT_EQ(fases, 3);  // assembly, set-up, iterations
    double diferenca = 0.0;
    for (long long P = 1; P <= e.Ntf; ++P)
      diferenca = std::max(diferenca, std::fabs(e.T[P] - lu[static_cast<std::size_t>(P - 1)]));
    EXPECT_LE(diferenca, 1e-3 * 0.01 * discretizacao);
    for (const long long P : {1LL, static_cast<long long>(e.N1f), static_cast<long long>(e.Ntf) - e.N1f + 1,
                              static_cast<long long>(e.Ntf)})
      EXPECT_EQ(e.T[P], 0.0) << "corner " << P;
  }
}

// The automatic choice: the sparse LU below limiar_multigrade unknowns,
// PETSc from there where the build has it.
TEST(SolucaoPetsc, EscolhaAutomaticaPeloTamanho) {
  Estado e;
  montar(e, 24, 8, 2, 2);
  EXPECT_EQ(analise::resolver_sistema(e).metodo, analise::Metodo::lu);
  if (!analise::petsc_disponivel()) GTEST_SKIP() << sem_petsc << ": every size goes to the LU";
  Estado grande;
  montar(grande, 724, 362, 1, 2);  // 264 260 unknowns
  ASSERT_GE(grande.Ntf - 4, analise::limiar_multigrade);
  EXPECT_EQ(analise::resolver_sistema(grande).metodo, analise::Metodo::multigrade);
}

#ifdef CALOR2D_MPIEXEC
// mpirun with two processes on this machine, as root too, and even on a
// machine of one core.
const std::vector<std::string> mpirun_2 = {CALOR2D_MPIEXEC, "-n", "2", "--allow-run-as-root", "--oversubscribe"};

// What must not depend on the number of processes: the summary from the
// verdict line to the mesh check, less the sentence that names the method,
// its residual and its iterations.
std::string veredito_e_erros(const std::string& sumario) {
  const std::size_t inicio = sumario.find("converged: ");
  const std::size_t metodo = sumario.find("Its discrete system");
  const std::size_t erros = sumario.find("## Errors");
  const std::size_t malha = sumario.find("## Mesh check");
  if (inicio == std::string::npos || metodo == std::string::npos || erros == std::string::npos ||
      malha == std::string::npos)
    return "(not a summary of a run) " + sumario;
  return sumario.substr(inicio, metodo - inicio) + sumario.substr(erros, malha - erros);
}

// Once this test program has started MPI for its own solves, its
// environment holds the variables of that singleton job (OMPI_*, PMIX_*),
// which would make a new mpirun take itself for one of its processes: the
// programs started here go without them.
teste::Ambiente sem_variaveis_do_mpi() {
  teste::Ambiente a;
  for (char** v = environ; *v != nullptr; ++v) {
    const std::string t = *v;
    if (t.starts_with("OMPI_") || t.starts_with("PMIX_")) a.emplace_back(t.substr(0, t.find('=')), std::nullopt);
  }
  return a;
}
#endif

struct Saida {
  int estado = -1;
  std::string saida, erro;
};

Saida executar(const std::vector<std::string>& antes, const std::string& programa, const std::string& argumentos,
               const fs::path& pasta) {
  teste::Comando c = teste::comando_com_palavras(programa, argumentos, pasta);
  c.argumentos.insert(c.argumentos.begin(), antes.begin(), antes.end());
#ifdef CALOR2D_MPIEXEC
  c.ambiente = sem_variaveis_do_mpi();
#endif
  const Saida r{teste::executar(c).codigo, ler(pasta / "saida.out"), ler(pasta / "erro.out")};
  fs::remove(pasta / "saida.out");
  fs::remove(pasta / "erro.out");
  return r;
}


TEST(ProgramasSobMpirun, MesmoVereditoEErrosComDoisProcessos) {
#ifndef CALOR2D_MPIEXEC
  GTEST_SKIP() << sem_petsc << ": no mpirun to run two processes";
#else
  const teste::PastaDeTeste pasta("paralelo-campo");
  {
    malha::Opcoes o;
    o.N1 = 96;
    o.N2 = 32;
    malha::gravar_malha(malha::gerar_malha(o), (pasta / "malha").string());
  }
  teste::escrever(pasta / "dados_poisson.txt", "malha\nsaida\n2\n1000\n1\n0\n0\n");
  ASSERT_EQ(teste::executar(teste::comando_calor2d(pasta)), teste::saiu_com(0));

  // calor2d-campo: the LU, PETSc on one process and PETSc on two.
  const Saida lu = executar({}, CALOR2D_CAMPO, "--solucao lu", pasta);
  const Saida um = executar({}, CALOR2D_CAMPO, "--solucao petsc", pasta);
  const Saida dois = executar(mpirun_2, CALOR2D_CAMPO, "--solucao petsc", pasta);
  EXPECT_EQ(lu.estado, 3) << lu.erro;
  EXPECT_EQ(um.estado, 3) << um.erro;
  EXPECT_EQ(dois.estado, 3) << dois.erro;
  EXPECT_NE(um.saida.find("solved by PETSc bcgs with hypre BoomerAMG on 1 process: relative residual "),
            std::string::npos)
      << um.saida;
  EXPECT_NE(dois.saida.find("solved by PETSc bcgs with hypre BoomerAMG on 2 processes: relative residual "),
            std::string::npos)
      << dois.saida;
  EXPECT_NE(dois.saida.find("It reached its tolerance of 1e-14 in "), std::string::npos) << dois.saida;
  EXPECT_EQ(veredito_e_erros(um.saida), veredito_e_erros(lu.saida));
  EXPECT_EQ(veredito_e_erros(dois.saida), veredito_e_erros(lu.saida));
  // Rank 0 alone writes: the files are those of one process.
  EXPECT_TRUE(fs::exists(pasta / "campo" / "saida_campo.csv"));

  // calor2d-estudo: the whole report, on one process and on two.
  const std::string estudo = "--malhas 24x8,48x16,96x32 --solucao petsc --saida estudo";
  const Saida s1 = executar({}, CALOR2D_ESTUDO, estudo, pasta);
  const Saida s2 = executar(mpirun_2, CALOR2D_ESTUDO, estudo, pasta);
  EXPECT_EQ(s1.estado, 0) << s1.erro;
  EXPECT_EQ(s2.estado, 0) << s2.erro;
  EXPECT_NE(s1.saida.find("solved by PETSc bcgs with hypre BoomerAMG to a relative residual of 1e-14."),
            std::string::npos)
      << s1.saida;
  EXPECT_EQ(s2.saida, s1.saida);
#endif
}

TEST(ProgramasSobMpirun, EscolhaNaLinhaDeComando) {
  const teste::PastaDeTeste pasta("paralelo-uso");
  const std::string aceitas = analise::petsc_disponivel() ? "--solucao must be auto, lu or petsc"
                                                          : "--solucao must be auto or lu (this build has no PETSc)";
  for (const char* programa : {CALOR2D_CAMPO, CALOR2D_ESTUDO}) {
    for (const char* valor : {"lu2", "PETSC", analise::petsc_disponivel() ? "x" : "petsc"}) {
      const Saida r = executar({}, programa, std::string("--solucao ") + valor, pasta);
      // A bad command line exits 2 in every tool, apart from a failed run (1).
      EXPECT_EQ(r.estado, 2) << programa << " " << valor;
      EXPECT_NE(r.erro.find(aceitas + " (got " + valor + ")"), std::string::npos) << r.erro;
    }
  }
  // --iterativa asks for Eigen's BiCGSTAB: it goes with no --solucao.
  const Saida r = executar({}, CALOR2D_CAMPO, "--iterativa --solucao lu", pasta);
  EXPECT_EQ(r.estado, 2);
  EXPECT_NE(r.erro.find("excludes --solucao"), std::string::npos) << r.erro;
}

}  // namespace
}  // namespace calor2d

// PETSc and MPI, once started by a solve, end with the program.
int main(int argc, char** argv) {
  calor2d::analise::Processos processos;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
