// Grid metrics: the content of every array in every region of the grid, the
// boundary copies of the fictitious ring, and the runs a degenerate mesh
// stops.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "coeficientes/coeficientes.hpp"
#include "erro_padrao_teste.hpp"
#include "malha_teste.hpp"
#include "plataforma/ponto_flutuante.hpp"
#include "servicos/falha.hpp"

namespace calor2d {
namespace {

using teste::volume;

struct Reticulado {
  const char* nome;
  int N1, N2;
  double hx, hy, dksi, deta;
};

// On a lattice every derivative is hx/dksi or hy/deta, every Jacobian
// 1/(xk*ye); the values are chosen exact in binary so that every expected
// entry is exact too.
class MetricasCartesianas : public testing::TestWithParam<Reticulado> {};

TEST_P(MetricasCartesianas, CadaRegiaoDaGradeTemOValorDaSuaRegra) {
  const Reticulado r = GetParam();
  Estado e = teste::malha_cartesiana(r.N1, r.N2, r.hx, r.hy, r.dksi, r.deta);
  metricas(e);

  const double xk = r.hx / r.dksi, ye = r.hy / r.deta, J = 1.0 / (xk * ye);
  const int N1f = e.N1f, N2f = e.N2f;
  for (int j = 1; j <= N2f; ++j) {
    for (int i = 1; i <= N1f; ++i) {
      SCOPED_TRACE(testing::Message() << "column " << i << ", row " << j);
      const long long P = volume(e, i, j);
      const bool real = i >= 2 && i <= N1f - 1 && j >= 2 && j <= N2f - 1;
      const bool face_oeste = i == 1 && j >= 2 && j <= N2f - 1;  // west boundary faces
      const bool face_sul = j == 1 && i >= 2 && i <= N1f - 1;    // south boundary faces
      // Copies reach the fictitious ring everywhere but the north row
      // (ksi-derivatives) and the east column (eta-derivatives).
      EXPECT_EQ(e.x_ksi_n[P], j <= N2f - 1 ? xk : 0.0);
      EXPECT_EQ(e.y_eta_e[P], i <= N1f - 1 ? ye : 0.0);
      // The four-term means see only two non-zero terms along the north row
      // and down the east column.
      EXPECT_EQ(e.x_ksi_e[P], (j == 1 || i == N1f) ? 0.0 : j == N2f ? xk / 2 : xk);
      EXPECT_EQ(e.y_eta_n[P], (i == 1 || j == N2f) ? 0.0 : i == N1f ? ye / 2 : ye);
      for (const Campo* zero : {&e.y_ksi_n, &e.x_eta_e, &e.y_ksi_e, &e.x_eta_n, &e.beta_e, &e.beta_n})
        EXPECT_EQ((*zero)[P], 0.0);
      EXPECT_EQ(e.alpha[P], real || face_oeste ? ye * ye : 0.0);
      EXPECT_EQ(e.gama[P], real || (j == 1 && i <= N1f - 1) ? xk * xk : 0.0);
      EXPECT_EQ(e.Jp[P], real ? J : 0.0);
      // Every face of the domain, boundary faces included, has the whole J.
      EXPECT_EQ(e.Je[P], real || face_oeste ? J : 0.0);
      EXPECT_EQ(e.Jn[P], real || face_sul ? J : 0.0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reticulados, MetricasCartesianas,
    testing::Values(Reticulado{"unit_spacings", 4, 3, 0.5, 0.25, 1.0, 1.0},
                    // The spacings divide the derivatives but cancel in J.
                    Reticulado{"dksi2_deta05", 4, 3, 0.5, 0.25, 2.0, 0.5},
                    // One real volume: both its Je entries and both its Jn
                    // entries are boundary faces.
                    Reticulado{"one_volume", 1, 1, 1.0, 1.0, 1.0, 1.0},
                    Reticulado{"one_column", 1, 4, 2.0, 0.5, 1.0, 1.0},
                    Reticulado{"one_row", 5, 1, 0.25, 2.0, 0.5, 4.0}),
    [](const testing::TestParamInfo<Reticulado>& info) { return std::string(info.param.nome); });

TEST(MetricasCartesianas, EspacamentosDividemAsDerivadasECancelamNoJacobiano) {
  Estado e = teste::malha_cartesiana(4, 3, 0.5, 0.25, 2.0, 0.5);
  metricas(e);
  const long long P = volume(e, 3, 3);
  EXPECT_EQ(e.x_ksi_n[P], 0.25);  // hx/2
  EXPECT_EQ(e.y_eta_e[P], 0.5);   // 2*hy
  EXPECT_EQ(e.Jp[P], 8.0);        // 1/(hx*hy)
}

// On a sheared lattice every cell is the same parallelogram: x_ksi = 0.5,
// y_ksi = 0.125, x_eta = 0.25, y_eta = 0.5. The boundary copies must give the
// boundary faces exactly the values of the faces inside.
TEST(MetricasNaoOrtogonais, MalhaAfimDaOsMesmosTensoresEmTodasAsFacesDoDominio) {
  Estado e = teste::malha_afim(4, 3);
  metricas(e);
  const double alpha = 0.0625 + 0.25, gama = 0.25 + 0.015625, beta = 0.125 + 0.0625;
  const double J = 1.0 / (0.25 - 0.03125);
  const int N1f = e.N1f, N2f = e.N2f;
  for (int j = 2; j <= N2f - 1; ++j) {
    for (int i = 1; i <= N1f - 1; ++i) {  // east faces of the real volumes and the west boundary
      const long long P = volume(e, i, j);
      EXPECT_EQ(e.alpha[P], alpha) << P;
      EXPECT_EQ(e.beta_e[P], beta) << P;
      EXPECT_EQ(e.Je[P], J) << P;
    }
  }
  for (int j = 1; j <= N2f - 2; ++j) {
    for (int i = 2; i <= N1f - 1; ++i) {  // north faces of the real volumes and the south boundary
      const long long P = volume(e, i, j);
      EXPECT_EQ(e.gama[P], gama) << P;
      EXPECT_EQ(e.beta_n[P], beta) << P;
      EXPECT_EQ(e.Jn[P], J) << P;
    }
  }
  // The south-west corner: x_ksi_n copied from (2, 1), but no eta-derivative
  // on its north face, so gama is whole and beta_n is 0.
  EXPECT_EQ(e.gama[1], gama);
  EXPECT_EQ(e.beta_n[1], 0.0);
  // Half of the true value where a mean sees only two non-zero terms.
  const long long norte = volume(e, 3, N2f), leste = volume(e, N1f, 2);
  EXPECT_EQ(e.x_ksi_e[norte], 0.25);
  EXPECT_EQ(e.y_ksi_e[norte], 0.0625);
  EXPECT_EQ(e.x_eta_n[leste], 0.125);
  EXPECT_EQ(e.y_eta_n[leste], 0.25);
}

TEST(MetricasNaoOrtogonais, FacesDeContornoDeUmaMalhaCurva) {
  Estado e = teste::malha_torta(5, 4);
  metricas(e);
  const int N1f = e.N1f, N2f = e.N2f;
  for (int j = 2; j <= N2f - 1; ++j) {
    // The last real volume of a row owns the east boundary face whole.
    const long long ultimo = volume(e, N1f - 1, j);
    EXPECT_EQ(e.Je[ultimo], e.Jp[ultimo]);
    // The west boundary face: ksi-derivative the mean of the south and
    // north faces of the real volume beside it.
    const long long oeste = volume(e, 1, j), Q = oeste + 1;
    EXPECT_DOUBLE_EQ(e.x_ksi_e[oeste], 0.5 * (e.x_ksi_n[Q] + e.x_ksi_n[Q - N1f]));
    EXPECT_DOUBLE_EQ(e.y_ksi_e[oeste], 0.5 * (e.y_ksi_n[Q] + e.y_ksi_n[Q - N1f]));
    EXPECT_EQ(e.Je[oeste], e.Jp[Q]);
  }
  for (int i = 2; i <= N1f - 1; ++i) {
    const long long ultimo = volume(e, i, N2f - 1);
    EXPECT_EQ(e.Jn[ultimo], e.Jp[ultimo]);
    // The south boundary face: eta-derivative the mean of the west and east
    // faces of the real volume above it.
    const long long sul = i, Q = sul + N1f;
    EXPECT_DOUBLE_EQ(e.x_eta_n[sul], 0.5 * (e.x_eta_e[Q] + e.x_eta_e[Q - 1]));
    EXPECT_DOUBLE_EQ(e.y_eta_n[sul], 0.5 * (e.y_eta_e[Q] + e.y_eta_e[Q - 1]));
    EXPECT_EQ(e.Jn[sul], e.Jp[Q]);
    EXPECT_EQ(e.Je[sul], 0.0);  // no east face of the south row lies in the domain
  }
  for (int j = 2; j <= N2f - 1; ++j)
    for (int i = 2; i <= N1f - 1; ++i) EXPECT_GT(e.Jp[volume(e, i, j)], 0.0);
}

// A degenerate cell or a zero spacing is a floating-point exception that
// ends the run with its report before anything else is computed.
TEST(MetricasDegeneradas, TerminamComORelatorioMath) {
  const std::string divisao = "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n";
  const std::string invalida = "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n";
  struct Caso {
    const char* nome;
    void (*alterar)(Estado&);
    std::string relatorio;
  };
  const Caso casos[] = {
      // Four vertices on one line y = 0.25: y_ksi = y_eta = 0, determinant 0.
      {"flat_cell", [](Estado& e) { teste::preencher(e.y, 0.25); }, divisao},
      {"dksi_zero", [](Estado& e) { e.dksi = 0.0; }, divisao},
      // On a lattice x(ne) - x(se) is 0 as well: 0/0.
      {"deta_zero", [](Estado& e) { e.deta = 0.0; }, invalida},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Estado e = teste::malha_cartesiana(1, 1, 1.0, 1.0);
    c.alterar(e);
    EXPECT_EXIT(
        {
          preparar_ponto_flutuante();
          metricas(e);
          std::_Exit(0);
        },
        testing::ExitedWithCode(1), teste::igual_sem_cr(c.relatorio));
  }
}

// A real volume the vertex table never named has 0 for its corners; the
// run ends naming the table instead of reading outside the coordinates.
TEST(MetricasDegeneradas, CantoForaDosVerticesTerminaComORelatorioDaTabela) {
  definir_modo_de_falha(ModoDeFalha::lancar);
  for (const int k : {0, -1, 21}) {
    Estado e = teste::malha_cartesiana(4, 3, 1.0, 1.0);
    e.vert(volume(e, 3, 4), 2) = k;
    try {
      metricas(e);
      ADD_FAILURE() << "vertex " << k << " was accepted";
    } catch (const ErroDeExecucao& erro) {
      EXPECT_EQ(erro.falha.numero, 6506);
      EXPECT_EQ(erro.falha.instrucao, Instrucao::READ);
      EXPECT_EQ(erro.falha.arquivo, "malha_vert_fict.txt");
      EXPECT_THAT(erro.falha.descricao, testing::HasSubstr("volume 21 has vertex number " + std::to_string(k) +
                                                           " at its south-east corner"));
    }
  }
  definir_modo_de_falha(ModoDeFalha::sair);
}

}  // namespace
}  // namespace calor2d
