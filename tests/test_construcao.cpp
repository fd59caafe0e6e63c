// Building the discrete system: arrays that come zero-filled and are
// cleared again on demand, the loops over the grid's rows shared among
// threads with every value bit for bit that of one thread, and a failing
// volume that ends the run with the report of the written order, whichever
// thread meets it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "coeficientes/coeficientes.hpp"
#include "erro_padrao_teste.hpp"
#include "execucao_teste.hpp"
#include "malha_teste.hpp"
#include "plataforma/ponto_flutuante.hpp"
#include "processamento/processamento.hpp"
#include "resultados/analitica.hpp"
#include "servicos/paralelo.hpp"

namespace calor2d {
namespace {

// CALOR2D_THREADS set for the life of the object, as it was afterwards.
class Threads {
 public:
  explicit Threads(const char* valor) {
    if (const char* v = std::getenv("CALOR2D_THREADS")) antes_ = v;
    teste::definir_variavel("CALOR2D_THREADS", valor);
  }
  ~Threads() { teste::definir_variavel("CALOR2D_THREADS", antes_); }

 private:
  std::optional<std::string> antes_;
};

// Small arrays come from the C library, large ones (2 MiB and more) from
// the system's own pages, which zerar hands back: both must read as zeros
// when allocated and after zerar, however they were written.
// Every entry +0.0, bit for bit (a -0.0 would compare equal to 0.0).
bool so_zeros(const Campo& c, std::int64_t n) {
  for (std::int64_t P = 1; P <= n; ++P)
    if (std::bit_cast<std::uint64_t>(c[P]) != 0) return false;
  return true;
}

TEST(ArmazenamentoZerado, AlocadoEZeradoLeZeros) {
  const std::int64_t casos[] = {
      0,
      1,
      1000,
      (std::int64_t{2} << 20) / 8 - 1,  // just under 2 MiB: still the C library's
      (std::int64_t{2} << 20) / 8,      // 2 MiB exactly: the first of the system's own
      (std::int64_t{3} << 20) / 8 + 3,  // a last page only partly used
  };
  for (const std::int64_t n : casos) {
    SCOPED_TRACE(n);
    Campo c;
    c.alocar(n);
    ASSERT_TRUE(so_zeros(c, n));
    for (std::int64_t P = 1; P <= n; ++P) c[P] = -1.5;
    c.zerar();
    EXPECT_TRUE(so_zeros(c, n));
    // Written again after zerar, a page comes back with the new values.
    if (n > 0) {
      c[n] = 2.0;
      EXPECT_EQ(c[n], 2.0);
      EXPECT_EQ(c[1], n == 1 ? 2.0 : 0.0);
    }
  }
}

// The rows a loop is given: each once, in consecutive blocks, one thread
// for each block, as many blocks as the threads asked for allow with at
// least volumes_por_thread volumes each; and, when a block raised a
// floating-point exception, the whole loop once more on the calling thread.
TEST(PorLinhas, CadaLinhaUmaVezEmBlocosDeUmaThreadCada) {
  struct Caso {
    const char* threads;
    long long de, ate, por_linha;
    std::size_t blocos;
  };
  const Caso casos[] = {
      {"3", 1, 10, volumes_por_thread, 3},        // 10 rows in blocks of 3, 3 and 4
      {"3", 7, 8, 4 * volumes_por_thread, 2},     // no more blocks than rows
      {"2", 1, 100, volumes_por_thread / 64, 1},  // too few volumes to share
      {"1", 1, 10, volumes_por_thread, 1},
      {"3", 5, 4, volumes_por_thread, 0},  // no row
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.threads) + " threads, rows " + std::to_string(c.de) + ".." + std::to_string(c.ate));
    const Threads t(c.threads);
    for (const bool falha : {false, true}) {
      std::mutex m;
      std::vector<std::array<long long, 2>> blocos;
      std::set<std::thread::id> quem;
      por_linhas(c.de, c.ate, c.por_linha, [&](long long de, long long ate) {
        const std::lock_guard<std::mutex> l(m);
        blocos.push_back({de, ate});
        quem.insert(std::this_thread::get_id());
        // The traps are not armed in the tests: the flag is only raised.
        if (falha && ate == c.ate) std::feraiseexcept(FE_DIVBYZERO);
      });
      std::feclearexcept(FE_ALL_EXCEPT);
      if (falha && c.blocos > 1) {
        ASSERT_EQ(blocos.size(), c.blocos + 1);
        EXPECT_EQ(blocos.back(), (std::array<long long, 2>{c.de, c.ate})) << "run again whole";
        blocos.pop_back();
      }
      ASSERT_EQ(blocos.size(), c.blocos);
      EXPECT_EQ(quem.size(), c.blocos);
      std::sort(blocos.begin(), blocos.end());
      long long proxima = c.de;
      for (const auto& [de, ate] : blocos) {
        EXPECT_EQ(de, proxima);
        EXPECT_LE(de, ate);
        proxima = ate + 1;
      }
      if (c.blocos > 0) {
        EXPECT_EQ(proxima, c.ate + 1);
      }
    }
  }
}

// A curved grid, no face orthogonal, no value exact: x = a*h1 + (b*h2)^2/8,
// y = b*h2 + a*h1*b*h2/16 on the unit square.
Estado malha_curva(int N1, int N2) {
  const double h1 = 1.0 / N1, h2 = 1.0 / N2;
  return teste::malha(N1, N2, 1.0, 1.0, [=](double a, double b) {
    const double x = a * h1, y = b * h2;
    return std::array<double, 2>{x + y * y * 0.125, y + x * y * 0.0625};
  });
}

constexpr Campo Estado::*campos[] = {
    &Estado::x_ksi_e, &Estado::y_eta_e, &Estado::y_ksi_e, &Estado::x_eta_e, &Estado::x_ksi_n, &Estado::y_eta_n,
    &Estado::y_ksi_n, &Estado::x_eta_n, &Estado::beta_n,  &Estado::beta_e,  &Estado::gama,    &Estado::alpha,
    &Estado::Je,      &Estado::Jn,      &Estado::Jp,      &Estado::S,       &Estado::bp,      &Estado::ap,
    &Estado::aw,      &Estado::an,      &Estado::as,      &Estado::ane,     &Estado::anw,     &Estado::ase,
    &Estado::asw,     &Estado::ae,      &Estado::Ta,      &Estado::T};

// The system and the analytical field built with their rows on 2 and 3
// threads hold, in each of the 28 arrays, the bytes of those built on one.
TEST(ConstrucaoEmThreads, CadaArranjoIgualAoDeUmaThread) {
  struct Caso {
    const char* nome;
    int N1, N2, problema;
  };
  const Caso casos[] = {
      {"wide", 384, 260, 2},  // 3 threads split the 260 rows unevenly
      {"wide_problem_1", 384, 260, 1},
      {"three_rows", 40000, 3, 2},  // one row for each of 3 threads
      {"narrow_tall", 2, 50000, 2},  // the ring is most of each row
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ASSERT_GE(static_cast<long long>(c.N1 + 2) * c.N2 / volumes_por_thread, 3) << "too small to be shared";
    Estado um = malha_curva(c.N1, c.N2);
    um.problema = c.problema;
    {
      const Threads t("1");
      metricas(um);
      zerar_sistema(um);
      montar_sistema(um);
      solucao_analitica(um);
    }
    for (const char* threads : {"2", "3"}) {
      SCOPED_TRACE(threads);
      Estado e = malha_curva(c.N1, c.N2);
      e.problema = c.problema;
      const Threads t(threads);
      metricas(e);
      zerar_sistema(e);
      montar_sistema(e);
      solucao_analitica(e);
      for (const auto campo : campos)
        EXPECT_EQ(std::memcmp((e.*campo).dados(), (um.*campo).dados(), sizeof(double) * um.Ntf), 0);
    }
  }
}

// Two rows of volumes fail in the centre Jacobian's loop, one in the rows
// of the first thread and one in those of the second: a row of zero height
// (determinant 0: division by zero) and a row 2^-1020 high on cells 2^-8
// wide (determinant 2^-1028, whose reciprocal overflows). The report is
// that of the lower row, the first the written order meets, whichever
// thread trapped first.
TEST(ConstrucaoEmThreads, FalhaComORelatorioDaOrdemEscrita) {
  const std::string divisao = "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n";
  const std::string estouro = "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n";
  struct Caso {
    const char* nome;
    int achatada, fina;  // rows j of the two failing rows of volumes
    std::string relatorio;
  };
  const Caso casos[] = {
      {"zero_height_below", 40, 200, divisao},
      {"zero_height_above", 200, 40, estouro},
  };
  constexpr int N1 = 384, N2 = 260;
  const double h = 1.0 / 256;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Vertex row b is the north side of the volumes of row j = b + 1.
    std::vector<double> y(N2 + 1, 0.0);
    for (int b = 1; b <= N2; ++b) y[b] = y[b - 1] + (b + 1 == c.achatada ? 0.0 : h);
    const double base = y[c.fina - 2];  // every y a multiple of 2^-8: exact
    for (double& v : y) v -= base;
    y[c.fina - 1] = std::ldexp(1.0, -1020);
    Estado e = teste::malha(N1, N2, 1.0, 1.0, [&](double a, double b) {
      // Centroids (at half rows, the ring's below 0) are not read here.
      return std::array<double, 2>{a * h, y[static_cast<std::size_t>(std::clamp(std::floor(b), 0.0, 1.0 * N2))]};
    });
    const Threads t("2");
    EXPECT_EXIT(
        {
          preparar_ponto_flutuante();
          metricas(e);
          std::_Exit(0);
        },
        testing::ExitedWithCode(1), teste::igual_sem_cr(c.relatorio));
  }
}

}  // namespace
}  // namespace calor2d
