// The convergence study's measurements: error norms, observed orders, the
// three-grid GCI and its flags, and the direct solution against converged
// sweeps. The report is in test_estudo_relatorio.cpp, the program in
// test_estudo_programa.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

#include "coeficientes/coeficientes.hpp"
#include "estudo.hpp"
#include "malha_teste.hpp"
#include "matematica/seno.hpp"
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

// Three grids whose Tm_num is Tm_lim + C*h^p exactly, against an exact
// value Tm_an.
struct Serie3 {
  Dimensao d1, d2, d3;
  double h1, h2, h3;
  double p;
  double Tm_an;
};

ResultadoMalha grade(Dimensao d, double h, double Tm_num, double Tm_an) {
  ResultadoMalha m;
  m.malha = d;
  m.h = h;
  m.Tm_num = Tm_num;
  m.Tm_an = Tm_an;
  return m;
}

double tm_da_serie(const Serie3& c, double h) { return 1.0 + 0.05 * std::pow(h, c.p); }

Triplo avaliar(const Serie3& c) {
  return avaliar_triplo(grade(c.d1, c.h1, tm_da_serie(c, c.h1), c.Tm_an),
                        grade(c.d2, c.h2, tm_da_serie(c, c.h2), c.Tm_an),
                        grade(c.d3, c.h3, tm_da_serie(c, c.h3), c.Tm_an));
}

TEST(GciEstudo, AlertasEValorExato) {
  struct Caso {
    Serie3 serie;
    const char* comportamento;
    std::optional<bool> na_faixa;
    double gci_sobre_erro;  // 0: not checked
  };
  const Caso casos[] = {
      // A clean triple: an exact power law gives GCI = 1.25 times the true error.
      {{{48, 16}, {24, 8}, {12, 4}, 0.25, 0.5, 1.0, 2.0, 1.0}, "monotonic", true, 1.25},
      // Ratios of exactly 1.3 meet the procedure's condition (1.3*1.3/1.3
      // rounds to 1.3).
      {{{48, 16}, {24, 8}, {12, 4}, 1.0, 1.3, 1.3 * 1.3, 2.0, 1.0}, "monotonic", true, 1.25},
      {{{16, 4}, {14, 4}, {12, 4}, 0.125 * 12 / 16, 0.125 * 12 / 14, 0.125, 2.0, 1.0},
       "monotonic; ratio_below_1.3; nonuniform_refinement", true, 1.25},
      // Refined along ksi only: the h ratio of 1.41 passes, the shape changes.
      {{{48, 4}, {24, 4}, {12, 4}, 0.25, 0.25 * std::sqrt(2.0), 0.5, 2.0, 1.0},
       "monotonic; nonuniform_refinement", true, 1.25},
      // Ratios along ksi and eta half a per cent apart (2 and 2.01) count as
      // uniform; one and a half per cent apart (2 and 2.03) do not.
      {{{400, 402}, {200, 201}, {100, 100}, 0.25, 0.5, 1.0, 2.0, 1.0}, "monotonic", true, 1.25},
      {{{400, 406}, {200, 203}, {100, 100}, 0.25, 0.5, 1.0, 2.0, 1.0},
       "monotonic; nonuniform_refinement", true, 1.25},
      {{{48, 16}, {24, 8}, {12, 4}, 0.25, 0.5, 1.0, 2.3, 1.0}, "monotonic; order_out_of_range", true, 1.25},
      {{{48, 16}, {24, 8}, {12, 4}, 0.25, 0.5, 1.0, 0.4, 1.0}, "monotonic; order_out_of_range", true, 1.25},
      // An exact value away from the series' limit: the band misses it.
      {{{48, 16}, {24, 8}, {12, 4}, 0.25, 0.5, 1.0, 2.0, 1.01}, "monotonic", false, 0.0},
  };
  for (const Caso& c : casos) {
    const Triplo t = avaliar(c.serie);
    const std::string nome = nome_malha(c.serie.d1) + "/" + nome_malha(c.serie.d2) + " p " + std::to_string(c.serie.p);
    ASSERT_TRUE(t.gci.definido) << nome;
    EXPECT_EQ(texto_comportamento(t), c.comportamento) << nome;
    EXPECT_EQ(t.exato_na_faixa, c.na_faixa) << nome;
    ASSERT_TRUE(t.gci_sobre_erro.has_value()) << nome;
    if (c.gci_sobre_erro > 0.0) {
      EXPECT_NEAR(*t.gci_sobre_erro, c.gci_sobre_erro, 1e-9) << nome;
    }
    EXPECT_EQ(*t.gci_sobre_erro >= 1.0, *t.exato_na_faixa) << nome;
    const double Tm1 = tm_da_serie(c.serie, c.serie.h1);
    EXPECT_NEAR(*t.erro_verdadeiro, std::fabs(c.serie.Tm_an - Tm1) / Tm1, 1e-15) << nome;
  }
  // No change between grids: no GCI, so nothing to hold or compare, but the
  // true error is known.
  const Triplo t =
      avaliar_triplo(grade({48, 16}, 0.25, 1.0, 1.5), grade({24, 8}, 0.5, 1.0, 1.5), grade({12, 4}, 1.0, 1.0, 1.5));
  EXPECT_FALSE(t.gci.definido);
  EXPECT_EQ(texto_comportamento(t), "no change");
  EXPECT_FALSE(t.exato_na_faixa.has_value());
  EXPECT_FALSE(t.gci_sobre_erro.has_value());
  EXPECT_DOUBLE_EQ(*t.erro_verdadeiro, 0.5);
}

// Each condition of the procedure broken on its own holds the GCI back, as
// does a change between grids that grows with refinement; an asymptotic
// ratio far from 1 is a warning that leaves it shown. The bounds are
// compared as the report shows the values, three decimals.
TEST(GciEstudo, CadaAlertaSozinhoRetemOGci) {
  const auto lei = [](double p) { return [p](double h) { return 1.0 + 0.05 * std::pow(h, p); }; };
  const Dimensao a{48, 16}, b{24, 8}, c{12, 4};
  struct Caso {
    const char* nome;
    Dimensao d1, d2, d3;
    double h1, h2, h3;
    std::function<double(double)> phi;
    const char* comportamento;
    bool retido;
  };
  // Grids refined by r: h = 1/r^2, 1/r, 1.
  const auto por = [](double r) { return std::array<double, 3>{1.0 / (r * r), 1.0 / r, 1.0}; };
  const auto valores = [](double p1, double p2, double p3) {
    return [=](double h) { return h < 0.3 ? p1 : h < 0.6 ? p2 : p3; };
  };
  const Caso casos[] = {
      {"clean", a, b, c, 0.25, 0.5, 1.0, lei(2.0), "monotonic", false},
      // r shown as 1.299 is below 1.3; 1.29951, shown as 1.300, is not.
      {"r 1.2994", a, b, c, por(1.2994)[0], por(1.2994)[1], 1.0, lei(2.0), "monotonic; ratio_below_1.3", true},
      {"r 1.29951", a, b, c, por(1.29951)[0], por(1.29951)[1], 1.0, lei(2.0), "monotonic", false},
      {"r 1.3004", a, b, c, por(1.3004)[0], por(1.3004)[1], 1.0, lei(2.0), "monotonic", false},
      // Along ksi 2, along eta 2.02: exactly 1 % apart, not more; 2.021 is.
      {"1 % apart", {4000, 4040}, {2000, 2020}, {1000, 1000}, 0.25, 0.5, 1.0, lei(2.0), "monotonic", false},
      {"1.05 % apart", {4000, 4042}, {2000, 2021}, {1000, 1000}, 0.25, 0.5, 1.0, lei(2.0),
       "monotonic; nonuniform_refinement", true},
      // p = 2.2003 shows as 2.200, inside the range; 2.2006 as 2.201.
      {"p 2.2003", a, b, c, 0.25, 0.5, 1.0, lei(2.2003), "monotonic", false},
      {"p 2.2006", a, b, c, 0.25, 0.5, 1.0, lei(2.2006), "monotonic; order_out_of_range", true},
      {"p 0.4", a, b, c, 0.25, 0.5, 1.0, lei(0.4), "monotonic; order_out_of_range", true},
      // phi = 1 + h^2: p = 2, but the two finest values 15 % apart.
      {"coarse", a, b, c, 0.25, 0.5, 1.0, [](double h) { return 1.0 + h * h; }, "monotonic; not_asymptotic", false},
      {"oscillatory", a, b, c, 0.25, 0.5, 1.0, valores(1.0, 0.99, 1.03), "oscillatory", false},
      // The change grows: p = 1 and log2(3), both in range.
      {"divergent", a, b, c, 0.25, 0.5, 1.0, valores(1.0, 3.0, 4.0), "divergent; not_asymptotic", true},
      {"oscillatory divergent", a, b, c, 0.25, 0.5, 1.0, valores(1.0, 4.0, 3.0),
       "oscillatory divergent; not_asymptotic", true},
  };
  for (const Caso& k : casos) {
    const Triplo t = avaliar_triplo(grade(k.d1, k.h1, k.phi(k.h1), 1.0), grade(k.d2, k.h2, k.phi(k.h2), 1.0),
                                    grade(k.d3, k.h3, k.phi(k.h3), 1.0));
    ASSERT_TRUE(t.gci.definido) << k.nome;
    EXPECT_EQ(texto_comportamento(t), k.comportamento) << k.nome;
    EXPECT_EQ(gci_retido(t), k.retido) << k.nome;
  }
  // No change between two grids: no order, nothing to hold back.
  const Triplo t = avaliar_triplo(grade(a, 0.25, 1.0, 1.0), grade(b, 0.5, 1.0, 1.0), grade(c, 1.0, 2.0, 1.0));
  EXPECT_FALSE(t.gci.definido);
  EXPECT_FALSE(gci_retido(t));
}

// The system of a test mesh built as a run builds it.
void montar(Estado& e, int problema) {
  e.problema = problema;
  metricas(e);
  zerar_sistema(e);
  montar_sistema(e);
}

TEST(SolucaoDireta, IgualAVarredurasConvergidas) {
  // Two test meshes, then the generator's grids of type 1 and 2, whose
  // cells near the corners of the L are the most skewed.
  const auto fazer = [](int forma) {
    if (forma == 0) return teste::malha_torta(8, 4);
    if (forma == 1) return teste::malha_afim(6, 4);
    Estado e;
    e.pi = pi;
    produtor_gerador(forma - 1, 1.0, 1.0)({8, 4}, e);
    alocar_campos(e);
    return e;
  };
  for (int problema : {1, 2}) {
    for (int forma = 0; forma < 4; ++forma) {
      Estado e = fazer(forma);
      montar(e, problema);
      analise::resolver_sistema(e);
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
