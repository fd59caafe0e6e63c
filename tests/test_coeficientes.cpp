// Equations of the real volumes and the source term: every equation as the
// balance of its four face terms, the five-point limit on orthogonal grids,
// exactness for a linear field, and the independent term of the sinusoidal
// problem.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "coeficientes/coeficientes.hpp"
#include "erro_padrao_teste.hpp"
#include "malha_teste.hpp"
#include "matematica/seno.hpp"
#include "plataforma/ponto_flutuante.hpp"

namespace calor2d {
namespace {

using teste::volume;

bool real(const Estado& e, long long P) {
  const long long i = (P - 1) % e.N1f + 1, j = (P - 1) / e.N1f + 1;
  return i >= 2 && i <= e.N1f - 1 && j >= 2 && j <= e.N2f - 1;
}

// The nine coefficient arrays.
std::vector<Campo*> coeficientes(Estado& e) {
  return {&e.as, &e.an, &e.aw, &e.anw, &e.ase, &e.asw, &e.ae, &e.ane, &e.ap};
}

// Each equation is the balance of the diffusive terms across the four faces
// of its volume, evaluated here straight from the metrics for random fields
// (bp aside):
//   sum of a_nb*T(nb) - ap*T(P) = east - west + north - south.
// The face terms are the integral of the curvilinear diffusion operator,
// not the coefficient table, so a wrong sign, a swapped neighbour or an ap
// other than the sum of the eight shows as an unbalanced equation. The
// curved mesh varies every metric from face to face and has dksi != deta.
TEST(CoeficientesInternos, CadaEquacaoEOBalancoDasQuatroFacesEFicticiosFicamIntocados) {
  Estado e = teste::malha_torta(6, 4);
  metricas(e);
  // A mark on every fictitious entry shows any write to it.
  for (Campo* c : coeficientes(e))
    for (long long P = 1; P <= e.Ntf; ++P) (*c)[P] = real(e, P) ? 0.0 : 7.0;
  coeficientes_internos(e);
  const double r = e.deta / e.dksi, q = e.dksi / e.deta;
  std::mt19937 gerador(12);
  std::uniform_real_distribution<double> valor(-1.0, 1.0);
  std::vector<double> T(static_cast<std::size_t>(e.Ntf) + 1);
  const long long n = e.N1f;
  for (int campo = 0; campo < 3; ++campo) {
    for (double& t : T) t = valor(gerador);
    for (int j = 2; j <= e.N2f - 1; ++j) {
      for (int i = 2; i <= e.N1f - 1; ++i) {
        const long long P = volume(e, i, j);
        const long long E = P + 1, W = P - 1, N = P + n, S = P - n, NE = N + 1, NW = N - 1, SE = S + 1, SW = S - 1;
        const auto t = [&](long long Q) { return T[static_cast<std::size_t>(Q)]; };
        const double leste =
            e.Je[P] * (e.alpha[P] * r * (t(E) - t(P)) - 0.25 * e.beta_e[P] * (t(N) + t(NE) - t(S) - t(SE)));
        const double oeste =
            e.Je[W] * (e.alpha[W] * r * (t(P) - t(W)) - 0.25 * e.beta_e[W] * (t(N) + t(NW) - t(S) - t(SW)));
        const double norte =
            e.Jn[P] * (e.gama[P] * q * (t(N) - t(P)) - 0.25 * e.beta_n[P] * (t(E) + t(NE) - t(W) - t(NW)));
        const double sul =
            e.Jn[S] * (e.gama[S] * q * (t(P) - t(S)) - 0.25 * e.beta_n[S] * (t(E) + t(SE) - t(W) - t(SW)));
        const double equacao = e.ae[P] * t(E) + e.aw[P] * t(W) + e.an[P] * t(N) + e.as[P] * t(S) + e.ane[P] * t(NE) +
                               e.anw[P] * t(NW) + e.ase[P] * t(SE) + e.asw[P] * t(SW) - e.ap[P] * t(P);
        EXPECT_NEAR(equacao, leste - oeste + norte - sul, 1e-12 * e.ap[P]) << P;
      }
    }
  }
  for (long long P = 1; P <= e.Ntf; ++P) {
    if (real(e, P)) {
      EXPECT_NE(e.ane[P], 0.0) << P;  // the mesh is non-orthogonal everywhere
    } else {
      for (Campo* c : coeficientes(e)) EXPECT_EQ((*c)[P], 7.0) << P;
    }
  }
}

// On a sheared lattice all metrics are constant, so the four face fluxes of
// a linear field are equal and cancel: every equation holds for it (bp = 0),
// whatever its non-orthogonal coupling. A swapped corner neighbour or a
// wrong main term breaks it; a slip in a cross term that cancels where the
// metrics are uniform does not (the balance test above catches those). On a
// mesh that is not affine the scheme does not hold linear fields exactly,
// with centroids or with cell-vertex means as the points, so no such test
// exists there.
TEST(CoeficientesInternos, CampoLinearSatisfazCadaEquacaoDeUmaMalhaAfim) {
  Estado e = teste::malha_afim(5, 4);
  metricas(e);
  coeficientes_internos(e);
  const auto T = [&](long long Q) { return 3.0 * e.xp[Q] - 2.0 * e.yp[Q] + 1.0; };
  const long long n = e.N1f;
  for (int j = 2; j <= e.N2f - 1; ++j) {
    for (int i = 2; i <= e.N1f - 1; ++i) {
      const long long P = volume(e, i, j);
      const double vizinhos = e.ae[P] * T(P + 1) + e.aw[P] * T(P - 1) + e.an[P] * T(P + n) + e.as[P] * T(P - n) +
                              e.ane[P] * T(P + n + 1) + e.anw[P] * T(P + n - 1) + e.ase[P] * T(P - n + 1) +
                              e.asw[P] * T(P - n - 1);
      EXPECT_NEAR(e.ap[P] * T(P), vizinhos, 1e-12) << P;
      EXPECT_NE(e.ase[P], 0.0) << P;
    }
  }
}

// Orthogonal grid: no cross terms, five points. Lattice hx = 0.5, hy = 0.25
// with dksi = 2, deta = 0.5: alpha = 0.25, gama = 0.0625, J = 8 on every
// face, so ae = aw = 0.25*8*(0.5/2) and an = as = 0.0625*8*(2/0.5), exact.
TEST(CoeficientesInternos, GradeOrtogonalTemCincoPontos) {
  Estado e = teste::malha_cartesiana(4, 3, 0.5, 0.25, 2.0, 0.5);
  metricas(e);
  coeficientes_internos(e);
  for (int j = 2; j <= e.N2f - 1; ++j) {
    for (int i = 2; i <= e.N1f - 1; ++i) {
      const long long P = volume(e, i, j);
      for (const Campo* canto : {&e.ane, &e.anw, &e.ase, &e.asw}) EXPECT_EQ((*canto)[P], 0.0) << P;
      EXPECT_EQ(e.ae[P], 0.5) << P;
      EXPECT_EQ(e.aw[P], 0.5) << P;
      EXPECT_EQ(e.an[P], 2.0) << P;
      EXPECT_EQ(e.as[P], 2.0) << P;
      EXPECT_EQ(e.ap[P], 5.0) << P;
    }
  }
}

// A zero spacing makes one of the two ratios a division by zero even when no
// real volume exists.
TEST(CoeficientesInternos, EspacamentoZeroTerminaComDivisaoPorZero) {
  Estado e = teste::malha_cartesiana(0, 0, 1.0, 1.0);
  e.dksi = 0.0;
  EXPECT_EXIT(
      {
        preparar_ponto_flutuante();
        coeficientes_internos(e);
        std::_Exit(0);
      },
      testing::ExitedWithCode(1), teste::igual_sem_cr("\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n"));
}

TEST(Fonte, NulaLimpaSEBpEmTodosOsVolumes) {
  Estado e = teste::malha_cartesiana(3, 2, 1.0, 1.0);
  teste::preencher(e.S, 5.0);
  teste::preencher(e.bp, -3.0);
  fonte_nula(e);
  for (long long P = 1; P <= e.Ntf; ++P) {
    EXPECT_EQ(e.S[P], 0.0) << P;
    EXPECT_EQ(e.bp[P], 0.0) << P;
  }
}

// bp = -(S/Jp)*deta*dksi with S = -(pi*pi/2)*sin(pi*x/2)*sin(pi*y/2) at the
// centroid; one real volume, deta = dksi = 1, centroid and Jp set by hand.
TEST(Fonte, SenoidalNoCentroide) {
  const double pi2_2 = (pi * pi) * 0.5;
  struct Caso {
    const char* nome;
    double xp, yp, Jp, S, bp;
  };
  const Caso casos[] = {
      {"peak", 1.0, 1.0, 1.0, -pi2_2, pi2_2},
      {"x_zero", 0.0, 0.7, 1.0, 0.0, 0.0},
      {"y_zero", 0.3, 0.0, 2.0, 0.0, 0.0},
      // A clockwise cell: Jp enters with its sign.
      {"negative_jacobian", 1.0, 1.0, -1.0, -pi2_2, -pi2_2},
      {"jacobian_4", 1.0, 1.0, 4.0, -pi2_2, pi2_2 / 4.0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Estado e = teste::malha_cartesiana(1, 1, 1.0, 1.0);
    teste::preencher(e.bp, 9.0);  // marks the fictitious ring
    e.xp[5] = c.xp;
    e.yp[5] = c.yp;
    e.Jp[5] = c.Jp;
    fonte_senoidal(e);
    EXPECT_DOUBLE_EQ(e.S[5], c.S);
    EXPECT_DOUBLE_EQ(e.bp[5], c.bp);
    for (long long P = 1; P <= e.Ntf; ++P) {
      if (P == 5) continue;
      EXPECT_EQ(e.S[P], 0.0) << P;
      EXPECT_EQ(e.bp[P], 9.0) << P;
    }
  }
}

TEST(Fonte, SenoidalComEspacamentosDaMalha) {
  // Lattice h = 0.5 with dksi = deta = 0.5: Jp = 1 and the area 0.25 comes
  // from deta*dksi. Volume (3, 3) has its centroid at (0.75, 0.75).
  Estado e = teste::malha_cartesiana(2, 2, 0.5, 0.5, 0.5, 0.5);
  metricas(e);
  fonte_senoidal(e);
  const double s = std::sin(0.75 * pi / 2);
  const long long P = volume(e, 3, 3);
  EXPECT_EQ(e.Jp[P], 1.0);
  EXPECT_DOUBLE_EQ(e.S[P], -(pi * pi / 2) * s * s);
  EXPECT_DOUBLE_EQ(e.bp[P], (pi * pi / 2) * s * s * 0.25);
}

}  // namespace
}  // namespace calor2d
