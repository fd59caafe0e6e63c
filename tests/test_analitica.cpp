// Analytical field, exact mean, analytical values in the fictitious ring and
// the area-weighted numerical mean.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "malha_teste.hpp"
#include "matematica/seno.hpp"
#include "processamento/processamento.hpp"
#include "resultados/analitica.hpp"

namespace calor2d {
namespace {

bool ficticio(const Estado& e, int P) {
  const int i = (P - 1) % e.N1f + 1;
  const int j = (P - 1) / e.N1f + 1;
  return i == 1 || i == e.N1f || j == 1 || j == e.N2f;
}

TEST(SolucaoAnalitica, MediaExataBitABit) {
  const struct {
    int problema;
    double Tm_an;
  } casos[] = {
      // One unit in the last place below 7/48 (0x1.2aaaaaaaaaaabp-3).
      {1, 0x1.2aaaaaaaaaaaap-3},
      // 0.270189823046234 to 15 digits.
      {2, 0x1.14aca416c84bfp-2},
      // Neither problem: nothing is computed.
      {3, 0.0},
  };
  for (const auto& c : casos) {
    Estado e = teste::grade_vazia(1, 1);
    e.problema = c.problema;
    solucao_analitica(e);
    EXPECT_EQ(e.Tm_an, c.Tm_an) << "problema " << c.problema;
  }
}

TEST(SolucaoAnalitica, CampoNosCentroides) {
  Estado e = teste::grade_vazia(1, 1);  // nine volumes
  const double xs[9] = {0.0, 0.5, 1.0, 0.0, 0.25, 1.0, 0.0, 0.5, 1.0};
  const double ys[9] = {0.0, 0.0, 0.0, 0.3, 0.75, 0.5, 1.0, 1.0, 1.0};
  for (int P = 1; P <= 9; ++P) {
    e.xp[P] = xs[P - 1];
    e.yp[P] = ys[P - 1];
  }

  e.problema = 1;
  solucao_analitica(e);
  for (int P = 1; P <= 9; ++P) EXPECT_EQ(e.Ta[P], xs[P - 1] * ys[P - 1]) << P;

  Estado s = teste::grade_vazia(1, 1);
  for (int P = 1; P <= 9; ++P) {
    s.xp[P] = xs[P - 1];
    s.yp[P] = ys[P - 1];
  }
  s.problema = 2;
  solucao_analitica(s);
  EXPECT_EQ(s.Ta[9], 1.0);  // centroid (1, 1)
  EXPECT_EQ(s.Ta[4], 0.0);  // centroid (0, 0.3)
  EXPECT_EQ(s.Ta[7], 0.0);  // centroid (0, 1)
  EXPECT_EQ(s.Ta[5], seno(s.pi * 0.5 * 0.25) * seno(s.pi * 0.5 * 0.75));

  Estado n = teste::grade_vazia(1, 1);
  for (int P = 1; P <= 9; ++P) n.xp[P] = n.yp[P] = 0.5;
  n.problema = 3;
  solucao_analitica(n);
  for (int P = 1; P <= 9; ++P) EXPECT_EQ(n.Ta[P], 0.0) << P;
}

TEST(FicticiosAnaliticos, SoOAnelRecebeTa) {
  Estado e = teste::grade_vazia(3, 2);  // 5 x 4 volumes
  for (int P = 1; P <= e.Ntf; ++P) {
    e.Ta[P] = 100.0 + P;
    e.T[P] = -1.0;
  }
  ficticios_analiticos(e);
  for (int P = 1; P <= e.Ntf; ++P) EXPECT_EQ(e.T[P], ficticio(e, P) ? 100.0 + P : -1.0) << P;
  // The four corners, which the solver never updates.
  for (int P : {1, e.N1f, (e.N2f - 1) * e.N1f + 1, e.Ntf}) EXPECT_EQ(e.T[P], e.Ta[P]) << P;
}

TEST(TemperaturaMedia, JacobianosIguaisDaoAMediaSimples) {
  Estado e = teste::grade_vazia(3, 2);
  e.dksi = 1.0 / 3.0;
  e.deta = 0.5;
  double soma = 0.0;
  for (int P = 1; P <= e.Ntf; ++P) {
    e.Jp[P] = ficticio(e, P) ? 0.0 : 6.0;  // fictitious entries are never read
    e.T[P] = ficticio(e, P) ? 1e9 : 0.1 * P;
    if (!ficticio(e, P)) soma += e.T[P];
  }
  temperatura_media(e);
  EXPECT_DOUBLE_EQ(e.Tm_num, soma / 6.0);
  EXPECT_DOUBLE_EQ(e.area_total, 1.0 / 6.0);  // dksi*deta*6/6
}

TEST(TemperaturaMedia, JacobianosNegativosDaoAMesmaMedia) {
  Estado direta = teste::grade_vazia(3, 2);
  Estado espelhada = teste::grade_vazia(3, 2);
  for (Estado* e : {&direta, &espelhada}) {
    e->dksi = 0.2;
    e->deta = 0.125;
  }
  for (int P = 1; P <= direta.Ntf; ++P) {
    if (ficticio(direta, P)) continue;
    // Clockwise numbering mirrors the volume: same area, Jacobian of the
    // opposite sign.
    direta.Jp[P] = 1.5 + 0.25 * P;
    espelhada.Jp[P] = -direta.Jp[P];
    direta.T[P] = espelhada.T[P] = std::sqrt(static_cast<double>(P));
  }
  temperatura_media(direta);
  temperatura_media(espelhada);
  EXPECT_EQ(espelhada.Tm_num, direta.Tm_num);
  EXPECT_EQ(espelhada.area_total, direta.area_total);
  // Unequal areas: the mean is weighted, not plain.
  double sA = 0.0, sT = 0.0;
  for (int P = 1; P <= direta.Ntf; ++P) {
    if (ficticio(direta, P)) continue;
    sA += 1.0 / direta.Jp[P];
    sT += direta.T[P] / direta.Jp[P];
  }
  EXPECT_DOUBLE_EQ(direta.Tm_num, sT / sA);
}

}  // namespace
}  // namespace calor2d
