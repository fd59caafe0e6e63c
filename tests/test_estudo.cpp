// The convergence study's measurements: error norms, observed orders, the
// three-grid GCI, the direct solution against converged sweeps, and the
// agreement of its Markdown report with its CSV files.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "coeficientes/coeficientes.hpp"
#include "estudo.hpp"
#include "malha_teste.hpp"
#include "processamento/processamento.hpp"
#include "solver/gauss_seidel.hpp"

namespace calor2d {
namespace {

using namespace estudo;

TEST(NormasEstudo, CamposDeErroConhecido) {
  // Two cells of areas 1 and 2 (x = 0, 1, 3; y = 0, 1): the L1 and L2 means
  // are weighted by area, the maximum is not.
  Estado e = teste::malha(2, 1, 1.0, 1.0, [](double a, double b) {
    return std::array<double, 2>{a * (a + 1) / 2, b};
  });
  metricas(e);
  Campo a, b;
  a.alocar(e.Ntf);
  b.alocar(e.Ntf);
  teste::preencher(a, 99.0);  // fictitious volumes must not count
  teste::preencher(b, 0.0);
  a[teste::volume(e, 2, 2)] = 3.0;
  a[teste::volume(e, 3, 2)] = -1.0;
  const Normas n = normas_diferenca(e, a, b);
  EXPECT_DOUBLE_EQ(n.L1, 5.0 / 3.0);
  EXPECT_DOUBLE_EQ(n.L2, std::sqrt(11.0 / 3.0));
  EXPECT_EQ(n.max, 3.0);
  EXPECT_DOUBLE_EQ(espacamento_medio(e), std::sqrt(1.5));
}

TEST(NormasEstudo, MalhaTortaPesaPelaAreaGeometrica) {
  // On a curved grid the weights are the cells' true (shoelace) areas.
  Estado e = teste::malha_torta(6, 3);
  metricas(e);
  Campo a, b;
  a.alocar(e.Ntf);
  b.alocar(e.Ntf);
  double area = 0.0, s1 = 0.0, s2 = 0.0, maior = 0.0;
  for (int j = 2; j <= e.N2f - 1; ++j) {
    for (int i = 2; i <= e.N1f - 1; ++i) {
      const long long P = teste::volume(e, i, j);
      const double d = std::sin(1.0 * P);
      a[P] = d;
      double w = 0.0;
      for (int k = 1; k <= 4; ++k) {
        const int v = e.vert(P, k), u = e.vert(P, k % 4 + 1);
        w += 0.5 * (e.x[v] * e.y[u] - e.x[u] * e.y[v]);
      }
      area += w;
      s1 += w * std::fabs(d);
      s2 += w * d * d;
      maior = std::max(maior, std::fabs(d));
    }
  }
  const Normas n = normas_diferenca(e, a, b);
  EXPECT_NEAR(n.L1, s1 / area, 1e-14);
  EXPECT_NEAR(n.L2, std::sqrt(s2 / area), 1e-14);
  EXPECT_EQ(n.max, maior);
}

TEST(OrdemEstudo, SequenciaSinteticaDeSegundaOrdem) {
  // e = C*h^2 on grids refined by 2, by 1.5 and by an irregular ratio.
  const double C = 0.37;
  for (const auto& [hg, hf] : {std::pair{0.1, 0.05}, std::pair{0.3, 0.2}, std::pair{0.0731, 0.0419}}) {
    const auto p = ordem_observada(C * hg * hg, hg, C * hf * hf, hf);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(*p, 2.0, 1e-12);
  }
  ResultadoMalha g, f;
  g.h = 0.2;
  f.h = 0.1;
  g.erro = {C * 0.04, 2 * C * 0.04, 3 * C * 0.04};
  f.erro = {C * 0.01, 2 * C * 0.01, 3 * C * 0.01};
  g.Tm_num = 1.0 + C * 0.04;
  f.Tm_num = 1.0 + C * 0.01;
  g.Tm_an = f.Tm_an = 1.0;
  const Ordens o = ordens(g, f);
  EXPECT_NEAR(*o.L1, 2.0, 1e-12);
  EXPECT_NEAR(*o.L2, 2.0, 1e-12);
  EXPECT_NEAR(*o.max, 2.0, 1e-12);
  EXPECT_NEAR(*o.Tm, 2.0, 1e-9);
  // An error exact to round-off leaves no order to measure.
  EXPECT_FALSE(ordem_observada(0.0, 0.2, 0.0, 0.1).has_value());
  EXPECT_FALSE(ordem_observada(1e-3, 0.2, 0.0, 0.1).has_value());
}

TEST(GciEstudo, ExemploDeCelik2008) {
  // The worked example: 18000, 8000 and 4500 cells in 2-D.
  const double h1 = 1.0 / std::sqrt(18000.0), h2 = 1.0 / std::sqrt(8000.0), h3 = 1.0 / std::sqrt(4500.0);
  const Gci g = gci(h1, h2, h3, 6.063, 5.972, 5.863);
  ASSERT_TRUE(g.definido);
  EXPECT_NEAR(g.r21, 1.5, 1e-12);
  EXPECT_NEAR(g.r32, 4.0 / 3.0, 1e-12);
  EXPECT_NEAR(g.p, 1.53, 0.005);
  EXPECT_NEAR(g.phi_ext, 6.1685, 0.00005);
  EXPECT_NEAR(100.0 * g.e_a, 1.5, 0.05);
  EXPECT_NEAR(100.0 * g.e_ext, 1.7, 0.05);
  EXPECT_NEAR(100.0 * g.gci_fino, 2.2, 0.05);
  EXPECT_EQ(g.comportamento, Comportamento::monotono);
  // The order found satisfies its own equation.
  const double q = std::log((std::pow(g.r21, g.p) - 1.0) / (std::pow(g.r32, g.p) - 1.0));
  EXPECT_NEAR(g.p, std::fabs(std::log(0.109 / 0.091) + q) / std::log(g.r21), 1e-12);
}

TEST(GciEstudo, ComportamentosSemOrdemOuComOscilacao) {
  const double h1 = 0.25, h2 = 0.5, h3 = 1.0;
  struct Caso {
    double phi1, phi2, phi3;
    Comportamento c;
  };
  const Caso casos[] = {
      {1.0625, 1.25, 2.0, Comportamento::monotono},  // phi = 1 + h^2
      {1.0, 1.0 - 0.25, 1.0 + 1.0, Comportamento::oscilatorio},
      {1.0, 3.0, 4.0, Comportamento::divergente},              // the change grows as h shrinks
      {1.0, 4.0, 3.0, Comportamento::oscilatorio_divergente},  // and changes sign
      {1.0, 1.0, 2.0, Comportamento::sem_variacao},  // no order can be formed
  };
  for (const Caso& c : casos) {
    const Gci g = gci(h1, h2, h3, c.phi1, c.phi2, c.phi3);
    EXPECT_EQ(g.comportamento, c.c) << c.phi2;
    if (c.c == Comportamento::monotono) {
      ASSERT_TRUE(g.definido);
      EXPECT_NEAR(g.p, 2.0, 1e-12);
      EXPECT_NEAR(g.phi_ext, 1.0, 1e-12);
      // GCI_32/(4 GCI_21), each GCI relative to its own fine value.
      EXPECT_NEAR(g.razao_assintotica, (0.75 / 1.25) / (4 * (0.1875 / 1.0625)), 1e-12);
    }
    if (c.c == Comportamento::sem_variacao) {
      EXPECT_FALSE(g.definido);
    }
  }
}

// The system of a test mesh built as a run builds it.
void montar(Estado& e, int problema) {
  e.problema = problema;
  metricas(e);
  zerar_sistema(e);
  montar_sistema(e);
}

TEST(SolucaoDireta, IgualAVarredurasConvergidas) {
  for (int problema : {1, 2}) {
    for (int forma = 0; forma < 2; ++forma) {
      Estado e = forma == 0 ? teste::malha_torta(8, 4) : teste::malha_afim(6, 4);
      montar(e, problema);
      resolver_direto(e);
      std::vector<double> direto(e.T.dados(), e.T.dados() + e.Ntf);
      teste::preencher(e.T, 0.0);
      // Sweep until a sweep changes nothing, or a cycle of last-bit changes
      // is all that is left.
      std::vector<double> antes;
      for (int k = 0; k < 200000; ++k) {
        antes.assign(e.T.dados(), e.T.dados() + e.Ntf);
        gauss_seidel(e.T, e.ap, e.ae, e.aw, e.an, e.as, e.ane, e.anw, e.ase, e.asw, e.bp, e.N1f, e.N2f, e.Ntf, 1);
        if (std::equal(antes.begin(), antes.end(), e.T.dados())) break;
      }
      double escala = 0.0;
      for (double t : direto) escala = std::max(escala, std::fabs(t));
      for (long long P = 1; P <= e.Ntf; ++P)
        EXPECT_NEAR(e.T[P], direto[static_cast<std::size_t>(P - 1)], 8 * 2.220446049250313e-16 * escala)
            << "problem " << problema << " mesh " << forma << " volume " << P;
      // The corners are no unknowns and stay at 0.0.
      for (long long P : {1LL, 1LL * e.N1f, 1LL * (e.N2f - 1) * e.N1f + 1, 1LL * e.Ntf})
        EXPECT_EQ(direto[static_cast<std::size_t>(P - 1)], 0.0);
    }
  }
}

}  // namespace
}  // namespace calor2d
