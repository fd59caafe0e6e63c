// calor2d-campo's judgement on fields made here: the bar of the verdict and
// what the verdict line prints, the residual's sign, a single edited value,
// the estimate's budget in sweeps, and the maps' colour bars and values
// that are not finite.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "campo.hpp"
#include "campo_teste.hpp"
#include "coeficientes/coeficientes.hpp"
#include "malha_teste.hpp"
#include "matematica/seno.hpp"
#include "processamento/processamento.hpp"
#include "resultados/analitica.hpp"

namespace calor2d {
namespace {

using namespace campo;

// A generated grid read into the state as calor2d reads its mesh, its
// discrete system built.
Estado estado_gerado(int N1, int N2, int problema) {
  Estado e;
  e.pi = pi;
  e.problema = problema;
  malha::carregar_malha(teste::gerada(N1, N2, 2), e);
  construir_sistema(e);
  return e;
}

// A listing as calor2d would write it of the field T (real volumes), its Ta
// and Tm_an as written, its Tm_num the mean of T.
Listagem listagem_de(Estado& e, const std::vector<double>& T) {
  Listagem l;
  l.N1 = e.N1;
  l.N2 = e.N2;
  l.itmax = 1;
  l.itsolver = 1000;
  l.T = T;
  l.primeira_linha = 40;
  solucao_analitica(e);
  for (long long P = 1; P <= e.Ntf; ++P) l.Ta.push_back(como_escrito(e.Ta[P]));
  l.Tm_an = como_escrito(e.Tm_an);
  return l;
}

struct Juizo {
  Campos c;
  Julgamento j;
};

// The judgement of T with no estimate of the sweeps.
Juizo julgar_sem_estimativa(Estado& e, const Listagem& l) {
  Juizo r;
  OpcoesJulgamento o;
  o.orcamento = 0;
  r.j = julgar(e, l, r.c, o);
  return r;
}

// The direct solution, as the listing's field.
std::vector<double> direto(Estado& e) {
  const Juizo r = julgar_sem_estimativa(e, listagem_de(e, std::vector<double>(static_cast<std::size_t>(e.Ntf), 0.0)));
  return std::vector<double>(r.c.direto.dados(), r.c.direto.dados() + e.Ntf);
}

// The text between `antes` and the next `depois` in `t`.
std::string entre(const std::string& t, const std::string& antes, const std::string& depois) {
  const std::size_t a = t.find(antes);
  if (a == std::string::npos) return "";
  const std::size_t b = t.find(depois, a + antes.size());
  return t.substr(a + antes.size(), b - a - antes.size());
}

// The bar is 1 % of the discretisation error (max), exactly; a field whose
// only iteration error is a hair below it converges, a hair above does not.
// The line prints the bar as the discretisation error it prints with the
// exponent lowered by 2, the iteration error with the digits that show on
// which side it is, and where it is.
TEST(VereditoCampo, BarraExataDosDoisLados) {
  Estado e = estado_gerado(24, 8, 2);
  const std::vector<double> T = direto(e);
  const long long Q = 100;  // (i 22, j 4)
  const struct {
    double vezes;  // the iteration error over the bar
    bool convergiu;
    const char* comparacao;
  } casos[] = {
      {1.0 - 1e-9, true, " is below the bar "},
      {1.0 + 1e-9, false, " is above the bar "},
      {0.5, true, " is below the bar "},
      {346.0, false, " is 346 times the bar "},
      {2.5, false, " is 2.5 times the bar "},
  };
  for (const auto& c : casos) {
    std::vector<double> t = T;
    const Juizo sem = julgar_sem_estimativa(e, listagem_de(e, t));
    EXPECT_EQ(sem.j.limite, 0.01 * sem.j.discretizacao.max);
    t[static_cast<std::size_t>(Q - 1)] += c.vezes * sem.j.limite;
    const Juizo r = julgar_sem_estimativa(e, listagem_de(e, t));
    EXPECT_EQ(r.j.convergiu, c.convergiu) << c.vezes;
    EXPECT_EQ(r.j.iteracao.onde, Q);
    const std::string linha = linha_veredito(r.j, e.N1f);
    const std::string inicio = std::string("converged: ") + (c.convergiu ? "yes" : "no") + " - iteration error (max) ";
    EXPECT_EQ(linha.rfind(inicio, 0), 0u) << linha;
    EXPECT_NE(linha.find(" at (i, j) = (22, 4)" + std::string(c.comparacao)), std::string::npos) << linha;
    const std::string barra = entre(linha, " the bar ", " ("), disc = entre(linha, "discretisation error (max) ", ")");
    const std::string erro = entre(linha, "iteration error (max) ", " at");
    ASSERT_FALSE(barra.empty() || disc.empty() || erro.empty()) << linha;
    EXPECT_EQ(barra.substr(0, barra.find('e')), disc.substr(0, disc.find('e'))) << linha;
    EXPECT_EQ(std::atoi(barra.c_str() + barra.find('e') + 1), std::atoi(disc.c_str() + disc.find('e') + 1) - 2) << linha;
    const double impresso = std::strtod(erro.c_str(), nullptr), limite = std::strtod(barra.c_str(), nullptr);
    EXPECT_NE(impresso, limite) << linha;
    EXPECT_EQ(impresso < limite, c.convergiu) << linha;
  }
}

// The residual is (ap*T - sum of a_nb*T_nb - bp)/ap: a converged field with
// one T raised by d has the residual +d there, -a_nb*d/ap at the neighbour
// that reads it, round-off elsewhere, and that volume is named as standing
// out; the field itself does not.
TEST(VereditoCampo, ResiduoComSinalEValorQueSeDestaca) {
  Estado e = estado_gerado(24, 8, 2);
  std::vector<double> T = direto(e);
  Execucao x;
  x.listagem = "saida.txt";
  x.tabela = listagem_de(e, T);
  Juizo r = julgar_sem_estimativa(e, x.tabela);
  x.tabela.Tm_num = r.j.Tm_num = r.j.Tm_de_T;  // as calor2d writes its mean
  std::vector<std::string> notas;
  notar_listagem(e, x, r.c, r.j, notas);
  EXPECT_TRUE(notas.empty()) << notas.front();

  const long long Q = 100, E = Q + 1;
  const double d = 1e-6;
  T[static_cast<std::size_t>(Q - 1)] += d;
  x.tabela = listagem_de(e, T);
  r = julgar_sem_estimativa(e, x.tabela);
  x.tabela.Tm_num = r.j.Tm_num = r.j.Tm_de_T;  // as calor2d writes its mean
  EXPECT_NEAR(r.c.residuo[Q], d, 1e-12);
  EXPECT_NEAR(r.c.residuo[E], -e.aw[E] * d / e.ap[E], 1e-12);
  EXPECT_LT(r.c.residuo[E], 0.0);
  EXPECT_EQ(r.j.residuo.onde, Q);
  notar_listagem(e, x, r.c, r.j, notas);
  ASSERT_EQ(notas.size(), 1u);
  EXPECT_EQ(notas[0].rfind("one volume stands out: the residual of P 100 (i 22, j 4), 1.00e-06, is more than 1000 times "
                           "every residual away from it and its neighbours",
                           0),
            0u)
      << notas[0];
}

// The estimate runs the sweeps it is given, no more, and gives the same
// result each time; when they run out it gives a lower bound that the
// count itself does not contradict.
TEST(EstimativaCampo, OrcamentoEmVarreduras) {
  Estado e = estado_gerado(48, 16, 2);
  const std::vector<double> T = direto(e);
  const Juizo r = julgar_sem_estimativa(e, listagem_de(e, T));
  const double limite = r.j.limite;
  const auto estimar = [&](long long orcamento) {
    for (long long P = 1; P <= e.Ntf; ++P) e.T[P] = 0.0;  // a run's start
    return estimar_varreduras(e, r.c.direto, limite, orcamento, nullptr);
  };
  EXPECT_EQ(estimar(0).forma, FormaEstimativa::pulada);
  const Estimativa curta = estimar(150), de_novo = estimar(150);
  EXPECT_EQ(curta.forma, FormaEstimativa::esgotada);
  EXPECT_EQ(curta.medidas, 150);
  EXPECT_EQ(curta.orcamento, 150);
  EXPECT_GE(curta.varreduras, 150);
  EXPECT_EQ(de_novo.varreduras, curta.varreduras);
  EXPECT_EQ(de_novo.contracao, curta.contracao);
  const Estimativa longa = estimar(100000);
  ASSERT_EQ(longa.forma, FormaEstimativa::contada);
  EXPECT_LE(longa.medidas, 100000);
  EXPECT_GT(longa.varreduras, curta.varreduras);
  // The default budget is a count of sweeps of the grid alone.
  EXPECT_EQ(orcamento_padrao(e), 100000);
  Estado grande;
  grande.Ntf = 1026 * 514;
  EXPECT_EQ(orcamento_padrao(grande), 2'000'000'000LL / (1026 * 514));
  grande.Ntf = 100'000'000;
  EXPECT_EQ(orcamento_padrao(grande), 1000);
}

TEST(MapasCampo, EixoDeCoresComDigitosSensatos) {
  const struct {
    double lo, hi;
    const char* esperado;
  } casos[] = {
      {0.0046242111335130596, 0.69848226248658818, "set cbtics 0.1\nset format cb '%.1f'\n"},
      {-0.0085189369440504259, 0.0085189369440504259, "set cbtics 0.002\nset format cb '%.3f'\n"},
      // Round-off: mantissa x 10^exponent, one digit.
      {-7.7716e-16, 7.7716e-16, "set cbtics 2e-16\nset format cb '%.0h'\n"},
      // A field all but uniform: the ten decimals that tell its ticks apart.
      {0.2618006494, 0.2618006499, "set cbtics 1e-10\nset format cb '%.10f'\n"},
      {0.0, 3e7, "set cbtics 5000000\nset format cb '%.1h'\n"},
      {-1234.5, 98765.4, "set cbtics 20000\nset format cb '%.0f'\n"},
  };
  for (const auto& c : casos) {
    const std::string s = eixo_de_cores(c.lo, c.hi);
    EXPECT_EQ(s.substr(s.find('\n') + 1), c.esperado) << c.lo << " " << c.hi;
  }
  // A uniform field gets a range around its value.
  EXPECT_EQ(eixo_de_cores(0.25, 0.25).substr(0, 27), "set cbrange [-0.75:1.25]\nse");
}

// A field that holds values that are not finite: the data hold 0 in their
// place, the script names how many and draws their volumes black, and
// reads nothing gnuplot would warn about (no stats over the data).
TEST(MapasCampo, ValoresNaoFinitosNomeadosECobertos) {
  Estado e = estado_gerado(6, 4, 2);
  std::vector<double> T = direto(e);
  T[static_cast<std::size_t>(teste::volume(e, 3, 3) - 1)] = std::numeric_limits<double>::infinity();
  T[static_cast<std::size_t>(teste::volume(e, 5, 2) - 1)] = std::numeric_limits<double>::quiet_NaN();
  const Juizo r = julgar_sem_estimativa(e, listagem_de(e, T));
  const std::string dados = dados_mapa(e, r.c), roteiro = roteiro_mapa(e, r.c, "t", "d.dat", "m.png");
  EXPECT_EQ(dados.find("inf"), std::string::npos);
  EXPECT_EQ(dados.find("nan"), std::string::npos);
  EXPECT_EQ(roteiro.find("stats"), std::string::npos);
  for (const char* titulo : {"set title 'T: 2 volumes of 24 not finite, drawn black'",
                             "set title 'T - Ta, the iteration and the discretisation error: 2 volumes of 24 not finite",
                             "set title 'T - T_direct, the iteration error: 2 volumes of 24 not finite"})
    EXPECT_NE(roteiro.find(titulo), std::string::npos) << titulo << "\n" << roteiro;
  EXPECT_NE(roteiro.find("$nao_finitos_3 << EOD\n"), std::string::npos);
  EXPECT_NE(roteiro.find(", $nao_finitos_5 using 1:2:(0) with pm3d fillcolor rgb '#000000' notitle\n"), std::string::npos);
  // Three maps; the sequential palette ends in yellow, not in the white of
  // the page; the cut-out is hatched grey behind them.
  std::size_t graficos = 0;
  for (std::size_t k = roteiro.find("\nsplot "); k != std::string::npos; k = roteiro.find("\nsplot ", k + 1)) ++graficos;
  EXPECT_EQ(graficos, 3u);
  EXPECT_NE(roteiro.find("1 '#fde725')"), std::string::npos);
  EXPECT_NE(roteiro.find("set object 1 rectangle from 0.5,0.5 to 1,1 behind"), std::string::npos);
}

}  // namespace
}  // namespace calor2d
