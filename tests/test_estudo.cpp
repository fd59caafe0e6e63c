// The convergence study's measurements: error norms, observed orders, the
// three-grid GCI, the direct solution against converged sweeps, and the
// agreement of its Markdown report with its CSV files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "coeficientes/coeficientes.hpp"
#include "erro_padrao_teste.hpp"
#include "estudo.hpp"
#include "execucao_teste.hpp"
#include "malha_teste.hpp"
#include "processamento/processamento.hpp"
#include "progresso.hpp"
#include "servicos/plataforma.hpp"
#include "servicos/seno.hpp"
#include "solver/gauss_seidel.hpp"
#include "vts_teste.hpp"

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


// Curved grids as the study's mesh source, dksi = 1/N1, deta = 1/N2.
std::string produtor_torto(Dimensao d, Estado& e) {
  teste::geometria(e, d.N1, d.N2, 1.0 / d.N1, 1.0 / d.N2, teste::posicao_torta(d.N1, d.N2));
  return d.N1 == 16 ? "a note" : "";
}

std::vector<ResultadoMalha> serie(const Opcoes& o) {
  std::vector<ResultadoMalha> r;
  for (Dimensao d : o.malhas) {
    Estado e;
    r.push_back(estudar_malha(o, d, produtor_torto, e));
  }
  return r;
}

Opcoes opcoes_pequenas() {
  Opcoes o;
  o.malhas = {{4, 2}, {8, 4}, {16, 8}, {32, 16}};
  o.varreduras = 40;
  return o;
}

std::vector<std::string> dividir(const std::string& linha, char separador) {
  std::vector<std::string> campos;
  std::stringstream s(linha);
  std::string campo;
  while (std::getline(s, campo, separador)) campos.push_back(campo);
  if (!linha.empty() && linha.back() == separador) campos.emplace_back();
  return campos;
}

std::string aparar(const std::string& t) {
  const auto a = t.find_first_not_of(' ');
  return a == std::string::npos ? "" : t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// A table as a map from its key (first column) to the row, by column name.
using Linhas = std::map<std::string, std::map<std::string, std::string>>;

Linhas ler_csv(const std::string& texto) {
  std::stringstream s(texto);
  std::string linha;
  std::getline(s, linha);
  const auto nomes = dividir(linha, ',');
  Linhas r;
  while (std::getline(s, linha)) {
    const auto campos = dividir(linha, ',');
    EXPECT_EQ(campos.size(), nomes.size()) << linha;
    for (std::size_t k = 0; k < nomes.size() && k < campos.size(); ++k) r[campos[0]][nomes[k]] = campos[k];
  }
  return r;
}

// Every Markdown table of the report, by its title.
std::map<std::string, Linhas> ler_markdown(const std::string& texto) {
  std::map<std::string, Linhas> tabelas;
  std::stringstream s(texto);
  std::string linha, titulo;
  std::vector<std::string> nomes;
  while (std::getline(s, linha)) {
    if (linha.rfind("## ", 0) == 0) {
      titulo = linha.substr(3);
      nomes.clear();
    } else if (linha.rfind("|", 0) == 0) {
      auto campos = dividir(linha.substr(1, linha.size() - 2), '|');
      for (auto& c : campos) c = aparar(c);
      if (nomes.empty()) {
        nomes = campos;
      } else if (campos[0] != "---") {
        EXPECT_EQ(campos.size(), nomes.size()) << linha;
        for (std::size_t k = 0; k < nomes.size() && k < campos.size(); ++k) tabelas[titulo][campos[0]][nomes[k]] = campos[k];
      }
    }
  }
  return tabelas;
}

// Every cell of every Markdown table is the CSV's value of the same grid
// (or grid triple) and column, rounded as the Markdown shows it. Yields the
// number of cells compared.
int comparar_markdown_csv(const std::string& md, const std::string& csv_de_malhas, const std::string& csv_de_gci) {
  const Linhas malhas = ler_csv(csv_de_malhas);
  const Linhas gcis = ler_csv(csv_de_gci);
  int comparadas = 0;
  for (const auto& [titulo, linhas] : ler_markdown(md)) {
    const Linhas& csv = linhas.begin()->first.find('/') == std::string::npos ? malhas : gcis;
    EXPECT_EQ(linhas.size() + (titulo == "Observed order" ? 1 : 0), csv.size()) << titulo;
    for (const auto& [chave, colunas] : linhas) {
      if (!csv.count(chave)) {
        ADD_FAILURE() << titulo << ": " << chave;
        continue;
      }
      for (const auto& [nome, md_valor] : colunas) {
        if (!csv.at(chave).count(nome)) {
          ADD_FAILURE() << titulo << ": " << nome;
          continue;
        }
        const std::string& csv_valor = csv.at(chave).at(nome);
        ++comparadas;
        char* fim = nullptr;
        const double v = std::strtod(csv_valor.c_str(), &fim);
        if (csv_valor.empty() || *fim != '\0') {
          // Names, behaviour, or no value ("-" in the Markdown).
          EXPECT_EQ(md_valor, csv_valor.empty() ? "-" : csv_valor) << titulo << " " << chave << " " << nome;
          continue;
        }
        // The GCI of a divergent or flagged triple (not_asymptotic is a
        // warning) is held back from the report, kept in the CSV; no other.
        if (nome == "GCI_fine_pct") {
          const std::string& b = csv.at(chave).at("behaviour");
          bool retido = false;
          for (const char* m : {"divergent", "ratio_below_1.3", "nonuniform_refinement", "order_out_of_range"})
            retido = retido || b.find(m) != std::string::npos;
          EXPECT_EQ(md_valor == "\u2014", retido) << chave << " " << b;
          if (retido) continue;
        }
        // The Markdown rounds: to 5 significant digits in e-form, to its
        // decimals otherwise.
        const double m = std::strtod(md_valor.c_str(), nullptr);
        const double tolerancia = md_valor.find('e') != std::string::npos ? 5e-5 * std::fabs(v) : 5.000001e-4;
        EXPECT_NEAR(m, v, tolerancia) << titulo << " " << chave << " " << nome;
      }
    }
  }
  return comparadas;
}

TEST(RelatorioEstudo, MarkdownECsvConcordam) {
  const Opcoes o = opcoes_pequenas();
  const auto r = serie(o);
  const std::string md = relatorio_markdown(o, r);
  EXPECT_EQ(ler_markdown(md).size(), 5u) << md;
  EXPECT_GT(comparar_markdown_csv(md, csv_malhas(o, r), csv_gci(r)), 60);
  const Linhas malhas = ler_csv(csv_malhas(o, r));
  EXPECT_EQ(malhas.at("8x4").at("volumes"), "32");
  EXPECT_NE(md.find("Note, grid 16x8: a note"), std::string::npos);
  // The coarsest grid has no order: empty in the CSV.
  EXPECT_EQ(malhas.at("4x2").at("p_L2"), "");
  EXPECT_EQ(malhas.at("4x2").at("sweeps"), "40");
}

TEST(RelatorioEstudo, ErroDeIteracaoDeVarredurasPoucas) {
  const auto r = serie(opcoes_pequenas());
  // 40 sweeps leave a visible iteration error on the finest grid, larger
  // than on the coarsest, which they nearly solve.
  EXPECT_GT(r.back().erro_iteracao.max, 1e-6);
  EXPECT_GT(r.back().erro_iteracao.max, 10 * r.front().erro_iteracao.max);
  EXPECT_GE(r.back().erro_iteracao.max, r.back().erro_iteracao.L2);
  for (std::size_t k = 1; k < r.size(); ++k) EXPECT_LT(r[k].h, r[k - 1].h);
}

// The series in which the GCI of Tm_num misled, on the generator's grids
// for problem 2: each triple carries its flag or its divergence in gci.csv,
// and the report holds its GCI back.
TEST(RelatorioEstudo, SeriesEnganosasAlertadas) {
  struct Caso {
    int tipo;
    std::vector<Dimensao> malhas;
    std::vector<std::pair<std::string, double>> comportamento_e_p;
  };
  const Caso casos[] = {
      {2, {{12, 4}, {14, 4}, {16, 4}},
       {{"monotonic; ratio_below_1.3; nonuniform_refinement; order_out_of_range", 3.47}}},
      {2, {{12, 4}, {24, 4}, {48, 4}}, {{"monotonic; nonuniform_refinement; order_out_of_range", 3.28}}},
      // The default series on type 1 grids: apparent orders of 2.55 and 7.53.
      {1, Opcoes{}.malhas,
       {{"monotonic; order_out_of_range", 2.55},
        {"monotonic; order_out_of_range", 7.53},
        {"oscillatory divergent; order_out_of_range; not_asymptotic", 4.45}}},
      // The change between grids grows with refinement, the order in range:
      // a GCI of 0.027 % and 0.11 % against true errors of 0.068 % and 0.16 %.
      {1, {{16, 8}, {32, 16}, {64, 32}}, {{"divergent; not_asymptotic", 1.62}}},
      {2, {{4, 4}, {8, 8}, {16, 16}}, {{"divergent; not_asymptotic", 1.75}}},
  };
  for (const Caso& c : casos) {
    Opcoes o;
    o.tipo = c.tipo;
    o.malhas = c.malhas;
    std::vector<ResultadoMalha> r;
    for (Dimensao d : o.malhas) {
      Estado e;
      r.push_back(estudar_malha(o, d, produtor_gerador(o.tipo, 1.0, 1.0), e));
    }
    const Linhas gci = ler_csv(csv_gci(r));
    const auto md = ler_markdown(relatorio_markdown(o, r)).at("Grid convergence index of Tm_num");
    ASSERT_EQ(gci.size(), c.comportamento_e_p.size());
    for (std::size_t k = 0; k < c.comportamento_e_p.size(); ++k) {
      const std::string chave =
          nome_malha(r[k + 2].malha) + "/" + nome_malha(r[k + 1].malha) + "/" + nome_malha(r[k].malha);
      const auto& linha = gci.at(chave);
      EXPECT_EQ(linha.at("behaviour"), c.comportamento_e_p[k].first) << chave;
      EXPECT_NEAR(std::stod(linha.at("p")), c.comportamento_e_p[k].second, 0.005) << chave;
      EXPECT_GT(std::stod(linha.at("GCI_fine_pct")), 0.0) << chave;  // kept in the CSV
      EXPECT_EQ(md.at(chave).at("GCI_fine_pct"), "\u2014") << chave;
      // None of these bands holds the exact value.
      EXPECT_EQ(linha.at("exact_in_GCI_band"), "no") << chave;
      EXPECT_LT(std::stod(linha.at("GCI_over_true_error")), 1.0) << chave;
    }
  }
}

// estudo.csv has the same columns with and without sweeps; without, their
// cells are empty.
TEST(RelatorioEstudo, ColunasFixas) {
  Opcoes com = opcoes_pequenas(), sem = opcoes_pequenas();
  sem.varreduras = 0;
  const std::string csv_com = csv_malhas(com, serie(com)), csv_sem = csv_malhas(sem, serie(sem));
  EXPECT_EQ(csv_com.substr(0, csv_com.find('\n')), csv_sem.substr(0, csv_sem.find('\n')));
  const Linhas linhas = ler_csv(csv_sem);
  for (const char* coluna : {"sweeps", "it_L2", "it_max"}) EXPECT_EQ(linhas.at("8x4").at(coluna), "") << coluna;
  EXPECT_NE(linhas.at("8x4").at("aspect_max"), "");
  // The report leaves the empty table out.
  EXPECT_EQ(relatorio_markdown(sem, serie(sem)).find("Iteration error"), std::string::npos);
}

TEST(SaidasEstudo, NomesQueUmEstudoGrava) {
  for (const char* nome : {"estudo.csv", "gci.csv", "estudo.gp", "estudo.png", "estudo.svg", "malha_12x4.vts",
                           "malha_192x64.vts", "malha_1x1.vts"})
    EXPECT_TRUE(nome_de_saida(nome)) << nome;
  for (const char* nome : {"estudo.csv.old", "Estudo.csv", "estudo", "malha_12x4.txt", "malha_12x4.vts.bak",
                           "malha_012x4.vts",  // the study never writes a leading zero
                           "malha_12x.vts", "malha_x4.vts", "malha_12x4x2.vts", "malha_12y4.vts", "malha_.vts",
                           "malha_-2x4.vts", "notas.txt", ""})
    EXPECT_FALSE(nome_de_saida(nome)) << nome;
}

// The line moves while the study is blocked in one long step, and says the
// phase and the time.
TEST(ProgressoEstudo, RedesenhaDuranteUmaEtapaLonga) {
  std::mutex m;
  std::vector<std::string> linhas;
  const auto quantas = [&] {
    const std::lock_guard<std::mutex> t(m);
    return linhas.size();
  };
  const auto esperar_por = [&](const std::function<bool()>& condicao) {
    for (int k = 0; k < 2000 && !condicao(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condicao();
  };
  const auto ultima = [&] {
    const std::lock_guard<std::mutex> t(m);
    return linhas.empty() ? std::string() : linhas.back();
  };
  {
    Progresso p(
        [&](const std::string& l) {
          const std::lock_guard<std::mutex> t(m);
          linhas.push_back(l);
        },
        std::chrono::milliseconds(10));
    p.malha(2, 5, {24, 8});
    p.fase(Fase::gerando);
    p.varredura(343);
    EXPECT_TRUE(esperar_por([&] { return ultima().find("sweep 343") != std::string::npos; })) << ultima();
    p.fase(Fase::resolvendo);
    ASSERT_TRUE(esperar_por([&] { return ultima().find("solving") != std::string::npos; })) << ultima();
    // No call now, as in a long factorisation: the line is still redrawn.
    const std::size_t antes = quantas();
    EXPECT_TRUE(esperar_por([&] { return quantas() >= antes + 3; }));
    // "<the phase>, <seconds with one decimal> s" (no std::regex: g++ 12 warns
    // inside it when the sanitizers are on).
    const auto segundos = [](const std::string& l, const std::string& fase) {
      if (!l.starts_with(fase) || !l.ends_with(" s")) return false;
      const std::string t = l.substr(fase.size(), l.size() - fase.size() - 2);
      const std::size_t ponto = t.find('.');
      return ponto != std::string::npos && ponto > 0 && ponto + 2 == t.size() &&
             t.find_first_not_of("0123456789.") == std::string::npos && t.find('.', ponto + 1) == std::string::npos;
    };
    EXPECT_TRUE(segundos(ultima(), "grid 2/5: 24x8, 192 volumes, solving, ")) << ultima();
    p.gravando();
    EXPECT_TRUE(esperar_por([&] { return ultima().starts_with("writing the files and the plot, "); })) << ultima();
  }
  // The end clears the line.
  EXPECT_EQ(ultima(), "");
}

TEST(VtsEstudo, LidoPeloLeitorDoParaView) {
  const std::string python = teste::python_com_vtk();
  if (python.empty()) GTEST_SKIP() << "no Python with VTK's reader (Debian: python3-vtk9): the .vts file cannot be read back";
  const teste::PastaDeTeste pasta("vts");
  Opcoes o;
  o.problema = 2;
  Estado e;
  estudar_malha(o, {6, 3}, produtor_torto, e);
  {
    std::ofstream f(pasta / "malha.vts");
    f << arquivo_vts(e);
  }
  const teste::VtsLido lido = teste::ler_vts(python, pasta, "malha.vts");
  ASSERT_TRUE(lido.lido);
  EXPECT_EQ(lido.nx, 7);
  EXPECT_EQ(lido.ny, 4);
  EXPECT_EQ(lido.nz, 1);
  // Points: a along ksi fastest; the grid's vertex (a, b) is number a + 7*b + 1.
  ASSERT_EQ(lido.pontos.size(), 28u);
  for (int k = 1; k <= 28; ++k) {
    EXPECT_EQ(lido.pontos[static_cast<std::size_t>(k - 1)][0], e.x[k]) << k;
    EXPECT_EQ(lido.pontos[static_cast<std::size_t>(k - 1)][1], e.y[k]) << k;
    EXPECT_EQ(lido.pontos[static_cast<std::size_t>(k - 1)][2], 0.0);
  }
  const std::pair<std::string, std::function<double(long long)>> campos[] = {
      {"T", [&](long long P) { return e.T[P]; }},
      {"Ta", [&](long long P) { return e.Ta[P]; }},
      {"T-Ta", [&](long long P) { return e.T[P] - e.Ta[P]; }},
      {"area", [&](long long P) { return area_volume(e, P); }},
      {"non-orthogonality", [&](long long P) { return nao_ortogonalidade(e, P, 1); }},
  };
  ASSERT_EQ(lido.celulas.size(), std::size(campos));
  for (std::size_t c = 0; c < std::size(campos); ++c) {
    const auto& [nome, valor] = campos[c];
    EXPECT_EQ(lido.celulas[c].first, nome);
    ASSERT_EQ(lido.celulas[c].second.size(), 18u);
    std::size_t k = 0;
    for (int j = 2; j <= e.N2f - 1; ++j)
      for (int i = 2; i <= e.N1f - 1; ++i)
        EXPECT_EQ(lido.celulas[c].second[k++], valor(teste::volume(e, i, j))) << nome << " " << i << " " << j;
  }
  // A real check, not zeros: the field has an error and the grid is skewed.
  EXPECT_GT(nao_ortogonalidade(e, teste::volume(e, 3, 3), 1), 1.0);
}

namespace fs = std::filesystem;

struct Execucao {
  int estado = -1;
  std::string saida, erro;
};

std::string conteudo(const fs::path& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The program writes text to its standard streams: on Windows each line
// ends in CR LF there, which is taken back to LF.
Execucao executar_estudo(const fs::path& pasta, const std::string& argumentos, teste::Ambiente ambiente = {}) {
  teste::Comando c = teste::comando_com_palavras(CALOR2D_ESTUDO, argumentos, pasta);
  c.ambiente = std::move(ambiente);
  const int estado = teste::executar(c).codigo;
  return {estado, teste::sem_cr(conteudo(pasta / "saida.out")), teste::sem_cr(conteudo(pasta / "erro.out"))};
}

TEST(ProgramaEstudo, OpcoesRecusadasNumaLinha) {
  const teste::PastaDeTeste pasta("estudo-recusa");
  const std::pair<const char*, const char*> casos[] = {
      {"--problema 3 --saida saida", "--problema must be 1 or 2 (got 3)"},
      {"--tipo dois --saida saida", "--tipo must be 1 or 2 (got dois)"},
      {"--malhas 12x4,24x --saida saida", "--malhas must be grid sizes N1xN2 (each side 1 to 20000) separated by "
                                          "commas, such as 12x4,24x8 (got 24x)"},
      {"--malhas 0x4 --saida saida", "--malhas must be grid sizes N1xN2"},
      {"--malhas '' --saida saida", "--malhas must be grid sizes N1xN2"},
      {"--malhas 12x4,25x8 --saida saida",
       "--malhas must give each grid an even N1, so that both corners of the L are vertices (got 25x8)"},
      {"--malhas 12x4,12x4 --saida saida", "--malhas must give each grid more volumes than the one before (got 12x4,12x4)"},
      // Two grids give no GCI: refused before anything is made.
      {"--malhas 12x4,24x8 --saida saida", "--malhas needs at least three grids for the GCI (got 2)"},
      {"--malhas 99999999999x4 --saida saida", "--malhas must be grid sizes N1xN2"},
      {"--deta -1 --saida saida", "--deta must be a positive finite number (got -1)"},
      {"--dksi 1e999 --saida saida", "--dksi must be a positive finite number (got 1e999)"},  // beyond the 8-byte range
      {"--varreduras -5 --saida saida", "--varreduras must be a number of sweeps from 0 to 2147483647 (got -5)"},
      {"--varreduras 3000000000 --saida saida", "--varreduras must be a number of sweeps"},
      {"--saida ''", "--saida must not be empty"},
      {"--vts=talvez --saida saida", "--vts"},
      {"--desconhecida --saida saida", "--desconhecida"},
  };
  for (const auto& [argumentos, esperado] : casos) {
    const Execucao r = executar_estudo(pasta, argumentos);
    EXPECT_EQ(r.estado, 1) << argumentos;
    EXPECT_EQ(r.saida, "") << argumentos;
    EXPECT_EQ(r.erro.rfind("calor2d-estudo: ", 0), 0u) << r.erro;
    EXPECT_NE(r.erro.find(esperado), std::string::npos) << r.erro;
    EXPECT_EQ(std::count(r.erro.begin(), r.erro.end(), '\n'), 1) << r.erro;
    EXPECT_FALSE(fs::exists(pasta / "saida")) << argumentos;
  }
}

// --version and --help answer on standard output and touch no file.
TEST(ProgramaEstudo, VersaoEAjuda) {
  const teste::PastaDeTeste pasta("estudo-versao");
  Execucao r = executar_estudo(pasta, "--version");
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(r.saida, "calor2d-estudo " CALOR2D_VERSAO "\n");
  r = executar_estudo(pasta, "--help");
  EXPECT_EQ(r.estado, 0);
  for (const char* opcao : {"--problema", "--tipo", "--malhas", "--saida", "--vts", "--varreduras", "--version"})
    EXPECT_NE(r.saida.find(opcao), std::string::npos) << opcao;
  EXPECT_NE(r.saida.find("--tipo 1|2=2"), std::string::npos) << r.saida;  // the default shown
  EXPECT_EQ(r.erro, "");
  std::vector<std::string> arquivos;
  for (const auto& a : fs::directory_iterator(pasta)) arquivos.push_back(a.path().filename().string());
  std::sort(arquivos.begin(), arquivos.end());
  EXPECT_EQ(arquivos, (std::vector<std::string>{"erro.out", "saida.out"}));
}

TEST(ProgramaEstudo, SerieCompletaIgualABiblioteca) {
  const teste::PastaDeTeste pasta("estudo-serie");
  const Execucao r =
      executar_estudo(pasta, "--problema 1 --tipo 1 --malhas 4x2,8x4,16x8 --vts --varreduras 25 --saida resultado");
  ASSERT_EQ(r.estado, 0) << r.erro;
  // Not a terminal: no progress line; gnuplot either drew or is reported missing.
  EXPECT_TRUE(r.erro.empty() || r.erro.find("gnuplot not found") != std::string::npos) << r.erro;

  // The same study in this process gives the same files, byte for byte.
  Opcoes o;
  o.problema = 1;
  o.tipo = 1;
  o.malhas = {{4, 2}, {8, 4}, {16, 8}};
  o.varreduras = 25;
  std::vector<ResultadoMalha> resultados;
  for (Dimensao d : o.malhas) {
    Estado e;
    resultados.push_back(estudar_malha(o, d, produtor_gerador(1, 1.0, 1.0), e));
    EXPECT_EQ(conteudo(pasta / "resultado" / ("malha_" + nome_malha(d) + ".vts")), arquivo_vts(e)) << nome_malha(d);
  }
  EXPECT_EQ(r.saida, relatorio_markdown(o, resultados));
  EXPECT_EQ(conteudo(pasta / "resultado" / "estudo.csv"), csv_malhas(o, resultados));
  EXPECT_EQ(conteudo(pasta / "resultado" / "gci.csv"), csv_gci(resultados));
  EXPECT_EQ(conteudo(pasta / "resultado" / "estudo.gp"), roteiro_gnuplot(o, resultados));
  EXPECT_GT(comparar_markdown_csv(r.saida, conteudo(pasta / "resultado" / "estudo.csv"),
                                  conteudo(pasta / "resultado" / "gci.csv")),
            40);
  if (r.erro.empty()) {
    const std::string png = conteudo(pasta / "resultado" / "estudo.png");
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const std::string svg = conteudo(pasta / "resultado" / "estudo.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
  }
}

// Over the folder of an earlier study: the files of the names a study
// writes that this one did not write are gone (the plot gnuplot could not
// draw, the .vts files of other grids), everything else is as it was.
TEST(ProgramaEstudo, SemGnuplotDizEGuardaDadosERoteiro) {
  const teste::PastaDeTeste pasta("estudo-sem-gnuplot");
  const fs::path s = pasta / "s";
  fs::create_directories(s / "malha_96x32.vts");  // a folder of such a name stays
  const std::vector<std::string> antigos{"estudo.csv", "gci.csv",        "estudo.gp",       "estudo.png",
                                         "estudo.svg", "malha_4x2.vts", "malha_192x64.vts"};
  const std::vector<std::string> alheios{"notas.txt", "estudo.png.old", "malha_04x2.vts", "malha_4x2.txt"};
  for (const auto& n : antigos) teste::escrever(s / n, "earlier study\n");
  for (const auto& n : alheios) teste::escrever(s / n, "the user's\n");
  // A PATH where no gnuplot can be found.
  const Execucao r = executar_estudo(pasta, "--malhas 4x2,8x4,16x8 --saida s", {{"PATH", "/nonexistent"}});
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(r.erro,
            "calor2d-estudo: gnuplot not found - the plot was not drawn; the data (estudo.csv) and the script "
            "(estudo.gp) are in s: run \"gnuplot estudo.gp\" there\n");
  EXPECT_NE(r.saida.find("## Discretisation error"), std::string::npos);
  std::vector<std::string> arquivos;
  for (const auto& a : fs::directory_iterator(s)) arquivos.push_back(a.path().filename().string());
  std::sort(arquivos.begin(), arquivos.end());
  EXPECT_EQ(arquivos, (std::vector<std::string>{"estudo.csv", "estudo.gp", "estudo.png.old", "gci.csv",
                                                "malha_04x2.vts", "malha_4x2.txt", "malha_96x32.vts", "notas.txt"}));
  EXPECT_NE(conteudo(s / "estudo.csv"), "earlier study\n");
  for (const auto& n : alheios) EXPECT_EQ(conteudo(s / n), "the user's\n") << n;
}

// gnuplot is the first program of that name on PATH (gnuplot.exe on
// Windows), started in the study's folder with the script; the recorder
// stands in for it, and its status 0 leaves nothing to report.
TEST(ProgramaEstudo, GnuplotDoPathDesenhaNaPastaDoEstudo) {
  const teste::PastaDeTeste pasta("estudo-gnuplot-do-path");
  const fs::path programas = fs::absolute(pasta / "programas");
  fs::create_directories(programas);
  const fs::path gravador(CALOR2D_GRAVADOR);
  fs::copy_file(gravador, programas / ("gnuplot" + gravador.extension().string()));
  const Execucao r = executar_estudo(pasta, "--malhas 4x2,8x4,16x8 --saida s", {{"PATH", programas.string()}});
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(r.erro, "");
  // "?|estudo.gp|": not an interpreter's "/c" form; on Windows the text
  // after the program's name keeps its blank.
  EXPECT_THAT(conteudo(pasta / "s" / "comandos"), testing::AnyOf("?|estudo.gp|", "?| estudo.gp|"));
}

}  // namespace
}  // namespace calor2d
