// Equations of the real volumes and the source term: the balance of every
// equation, the five-point limit on orthogonal grids, exactness for a linear
// field, and the independent term of the sinusoidal problem.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "coeficientes/coeficientes.hpp"
#include "malha_teste.hpp"
#include "servicos/plataforma.hpp"
#include "erro_padrao_teste.hpp"

namespace calor2d {
namespace {

using teste::volume;

bool real(const Estado& e, long long P) {
  const long long i = (P - 1) % e.N1f + 1, j = (P - 1) / e.N1f + 1;
  return i >= 2 && i <= e.N1f - 1 && j >= 2 && j <= e.N2f - 1;
}

// The nine coefficient arrays, in the order ap sums them last.
std::vector<Campo*> coeficientes(Estado& e) {
  return {&e.as, &e.an, &e.aw, &e.anw, &e.ase, &e.asw, &e.ae, &e.ane, &e.ap};
}

TEST(CoeficientesInternos, ApEASomaDosOitoVizinhosEFicticiosFicamIntocados) {
  Estado e = teste::malha_torta(6, 4);
  metricas(e);
  // A mark on every fictitious entry shows any write to it.
  for (Campo* c : coeficientes(e))
    for (long long P = 1; P <= e.Ntf; ++P) (*c)[P] = real(e, P) ? 0.0 : 7.0;
  coeficientes_internos(e);
  for (long long P = 1; P <= e.Ntf; ++P) {
    if (real(e, P)) {
      EXPECT_EQ(e.ap[P], e.as[P] + e.an[P] + e.aw[P] + e.anw[P] + e.ase[P] + e.asw[P] + e.ae[P] + e.ane[P]) << P;
      EXPECT_NE(e.ane[P], 0.0) << P;  // the mesh is non-orthogonal everywhere
    } else {
      for (Campo* c : coeficientes(e)) EXPECT_EQ((*c)[P], 7.0) << P;
    }
  }
}

// On a sheared lattice all metrics are constant, so the four face fluxes of
// a linear field are equal and cancel: every equation holds for it (bp = 0),
// whatever its non-orthogonal coupling. A sign or neighbour slip breaks it.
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
  const double pi = std::acos(-1.0);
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
  const double pi = std::acos(-1.0);
  const double s = std::sin(0.75 * pi / 2);
  const long long P = volume(e, 3, 3);
  EXPECT_EQ(e.Jp[P], 1.0);
  EXPECT_DOUBLE_EQ(e.S[P], -(pi * pi / 2) * s * s);
  EXPECT_DOUBLE_EQ(e.bp[P], (pi * pi / 2) * s * s * 0.25);
}

}  // namespace
}  // namespace calor2d
