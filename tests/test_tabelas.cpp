// The rows of the listing's tables, formatted in blocks side by side on
// several threads: the same bytes as the record forms give row by row, in
// order, in pieces of whole rows, and nothing more once the destination
// refuses a piece.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "resultados/formatacao.hpp"
#include "resultados/tabelas.hpp"

namespace calor2d {
namespace {

// Values of every class: random bit patterns (every exponent, subnormals,
// quiet NaNs of any payload), values of the sizes a listing holds, and the
// edges of the fields (zeros, three-digit exponents, roundings across every
// digit, an infinity, the default NaN). No signalling NaN: a thread that formats has the
// traps armed, and looking at one is an invalid operation there, as on the
// run's own thread.
Campo valores(int n, std::uint64_t semente) {
  std::mt19937_64 sorteio(semente);
  std::uniform_real_distribution<double> expoente(-20.0, 40.0);
  const double bordas[] = {0.0, -0.0, 1.5e-120, -9.99996, 9.99995, 1e100, 1.03125,
                           std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::infinity(),
                           std::bit_cast<double>(std::uint64_t{0xFFF8000000000000})};
  Campo c;
  c.alocar(n);
  for (int P = 1; P <= n; ++P) {
    switch (P % 3) {
      case 0: c[P] = bordas[sorteio() % std::size(bordas)]; break;
      case 1: c[P] = std::bit_cast<double>(sorteio() | (std::uint64_t{1} << 51)); break;  // NaNs made quiet
      default: c[P] = (sorteio() % 2 ? -1 : 1) * std::pow(10.0, expoente(sorteio)); break;
    }
  }
  return c;
}

// The rows as the record forms write them, one after another.
std::string registro_a_registro(const Tabela& t, int w, int d, int Ntf) {
  Registros r;
  for (int i = 1; i <= Ntf; ++i) {
    if (t.numerada) campo_inteiro(r, i, 12);
    for (const Campo* c : t.colunas) campo_exponencial(r, (*c)[i], w, d);
    fim_de_registro(r);
  }
  return r.bytes;
}

TEST(LinhasDaTabela, MesmosBytesQueRegistroARegistro) {
  // More than forty blocks of rows, more than the threads keep in flight.
  constexpr int Ntf = 250'000;
  const Campo a = valores(Ntf, 1), b = valores(Ntf, 2), c = valores(Ntf, 3);
  const struct {
    Tabela tabela;
    int d;
  } casos[] = {
      {{true, 15, exponencial_em<15, 4>, {&a, &b, &c, &b, &a, &c, &c, &a}}, 4},
      {{false, 25, exponencial_em<25, 15>, {&c, &a, &b, &a}}, 15},
  };
  for (const auto& caso : casos) {
    const std::string esperado = registro_a_registro(caso.tabela, caso.tabela.w, caso.d, Ntf);
    ASSERT_EQ(esperado.size(), Ntf * caso.tabela.bytes_por_linha());
    // One thread (the calling one alone), two, and more than the cores.
    for (const int threads : {1, 2, 5}) {
      SCOPED_TRACE(testing::Message() << "w " << caso.tabela.w << ", " << threads << " threads");
      std::string recebido;
      int pedacos = 0;
      const bool aceito = linhas_da_tabela(caso.tabela, Ntf, threads, [&](std::string_view pedaco) {
        ++pedacos;
        EXPECT_EQ(pedaco.size() % caso.tabela.bytes_por_linha(), 0u);
        EXPECT_LE(pedaco.size(), std::size_t{1} << 19);
        recebido.append(pedaco);
        return true;
      });
      EXPECT_TRUE(aceito);
      EXPECT_GT(pedacos, 40);
      EXPECT_TRUE(recebido == esperado);  // 25 MB or more: no diff printed
    }
  }
}

// A destination that has failed gets no piece after the one it refused,
// and the threads stop (the test would hang on them otherwise).
TEST(LinhasDaTabela, DestinoQueRecusaNaoRecebeMais) {
  constexpr int Ntf = 100'000;
  const Campo a = valores(Ntf, 4);
  const Tabela t{false, 25, exponencial_em<25, 15>, {&a}};
  for (const int threads : {1, 2}) {
    int pedacos = 0;
    EXPECT_FALSE(linhas_da_tabela(t, Ntf, threads, [&pedacos](std::string_view) { return ++pedacos < 3; }));
    EXPECT_EQ(pedacos, 3);
  }
}

}  // namespace
}  // namespace calor2d
