// The fast sweeps against the plain ones: T bit for bit (memcmp) for every
// engine and thread count, on grids of many shapes, for real and random
// systems and random starting fields; and the same floating-point report
// when the plain order traps.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "coeficientes/coeficientes.hpp"
#include "erro_padrao_teste.hpp"
#include "execucao_teste.hpp"
#include "malha_teste.hpp"
#include "plataforma/maquina.hpp"
#include "plataforma/ponto_flutuante.hpp"
#include "processamento/processamento.hpp"
#include "servicos/threads.hpp"
#include "solver/gauss_seidel.hpp"
#include "solver/gauss_seidel_rapido.hpp"
#include "solver/rapido/threads_do_bloco.hpp"

namespace calor2d {
namespace {

void varrer_simples(Estado& e, int varreduras) {
  gauss_seidel(e.T, e.ap, e.ae, e.aw, e.an, e.as, e.ane, e.anw, e.ase, e.asw, e.bp, e.N1f, e.N2f, e.Ntf,
               varreduras);
}

void varrer_rapido(Estado& e, std::int64_t varreduras, const MotorRapido& m) {
  gauss_seidel_rapido(sistema_discreto(e), varreduras, m);
}

using Valores = std::vector<double>;

Valores valores(const Campo& c) { return Valores(c.dados(), c.dados() + c.tamanho()); }

void por(Campo& c, const Valores& v) { std::copy(v.begin(), v.end(), c.dados()); }

bool mesmos_bits(const Valores& a, const Valores& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// T after `n` plain sweeps and after `n` sweeps of engine `m`, from `inicial`.
Valores apos_simples(Estado& e, const Valores& inicial, int n) {
  por(e.T, inicial);
  varrer_simples(e, n);
  return valores(e.T);
}

Valores apos_rapido(Estado& e, const Valores& inicial, std::int64_t n, const MotorRapido& m) {
  por(e.T, inicial);
  varrer_rapido(e, n, m);
  return valores(e.T);
}

bool real(const Estado& e, long long P) {
  const long long i = (P - 1) % e.N1f + 1, j = (P - 1) / e.N1f + 1;
  return i >= 2 && i <= e.N1f - 1 && j >= 2 && j <= e.N2f - 1;
}

// A starting field with values of both signs and zeros of both signs.
void campo_inicial(Estado& e, std::mt19937& gerador) {
  std::uniform_real_distribution<double> valor(-3.0, 3.0);
  for (long long P = 1; P <= e.Ntf; ++P) {
    const double v = valor(gerador);
    e.T[P] = P % 5 == 0 ? 0.0 : P % 5 == 1 ? -0.0 : v;
  }
}

// The sinusoidal problem on a curved mesh.
Estado sistema_real(int N1, int N2) {
  Estado e = teste::malha_torta(N1, N2);
  e.problema = 2;
  metricas(e);
  zerar_sistema(e);
  montar_sistema(e);
  return e;
}

// The ring of the discretisation with random boundary values; on the real
// volumes random coefficients of both signs and an ap that is sometimes
// below the sum of their magnitudes (not diagonally dominant), some exact
// zeros among them.
Estado sistema_aleatorio(int N1, int N2, std::mt19937& gerador) {
  Estado e = sistema_real(N1, N2);
  std::uniform_real_distribution<double> coef(-1.0, 1.0), fator(0.8, 1.3);
  for (long long P = 1; P <= e.Ntf; ++P) {
    if (!real(e, P)) {
      if (e.ap[P] == 1.0) e.bp[P] = coef(gerador);
      continue;
    }
    double soma = 0.0;
    for (Campo* c : {&e.ae, &e.aw, &e.an, &e.as, &e.ane, &e.anw, &e.ase, &e.asw}) {
      const double v = coef(gerador);
      (*c)[P] = std::abs(v) < 0.05 ? 0.0 : v;
      soma += std::abs((*c)[P]);
    }
    e.ap[P] = (coef(gerador) < 0 ? -soma : soma) * fator(gerador) + 0.01;
    e.bp[P] = coef(gerador);
  }
  return e;
}

struct Forma {
  int N1, N2;
};

// Grids of every kind of shape: real rows of each remainder by 4 and by 8
// (a top quad of one to four, or eight, real rows), widths below and above
// the 6 + 6 (four lanes) and 14 + 14 (eight lanes) positions where some lane
// of a vector holds a ring volume or padding, and heights around the span
// of a group of sweeps in flight (two quads, eight or sixteen rows, apart).
const Forma formas[] = {
    {1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 3}, {2, 3}, {3, 2},   // smallest grids
    {1, 40},                                                   // one column
    {45, 1},                                                   // one row
    {5, 4}, {6, 5}, {7, 6}, {13, 14}, {14, 15}, {15, 16}, {16, 17}, {4, 18}, {9, 19},
    {11, 20}, {8, 21}, {7, 22},
    {150, 3},  // very wide
    {3, 120},  // very tall
    {33, 12}, {29, 31}, {28, 34}, {30, 17},
};

// Engines: threads, sweeps in flight, sweeps per block (rounded up to whole
// groups), tile width (0: one tile for the grid), the widest instruction set
// it may use (the processor's widest when it has not that one), lanes (four
// unless eight are asked for with AVX-512): each set takes its turn down the
// table, and the eight lanes follow.
constexpr Instrucoes base = Instrucoes::base, avx2 = Instrucoes::avx2, avx512 = Instrucoes::avx512;
const MotorRapido motores[] = {
    {1, 1, 1, 0, avx512}, {1, 2, 3, 1, base},   {1, 3, 0, 5, avx2},   {1, 6, 0, 0, avx512},
    {1, 8, 5, 13, base},  {1, 6, 7, 64, avx2},  {2, 1, 1, 3, avx512}, {2, 3, 2, 1, base},
    {2, 6, 0, 8, avx2},   {2, 8, 16, 2, avx512}, {3, 4, 4, 5, base},  {4, 2, 3, 13, avx2},
    {2, 6, 0, 0, avx512},  // two threads but one tile: the groups take turns
    {4, 7, 0, 1, base},
    {1, 12, 0, 0, avx2}, {2, 16, 0, 16, avx512},  // more quads in a step than one batch of chains
    {1, 1, 1, 0, avx512, 8}, {1, 6, 0, 0, avx512, 8}, {1, 3, 7, 5, avx512, 8}, {2, 6, 0, 8, avx512, 8},
    {2, 8, 16, 2, avx512, 8}, {4, 7, 0, 1, avx512, 8}, {1, 12, 0, 64, avx512, 8}, {2, 16, 0, 16, avx512, 8},
};

// The same engine in every instruction set the processor has, and with
// eight lanes where it has AVX-512.
std::vector<MotorRapido> em_cada_conjunto(MotorRapido m) {
  std::vector<MotorRapido> conjuntos;
  for (const Instrucoes i : {base, avx2, avx512}) {
    m.instrucoes = i;
    if (instrucoes_do_processador(i) == i) conjuntos.push_back(m);
  }
  if (instrucoes_do_processador(avx512) == avx512) {
    m.lanes = 8;
    conjuntos.push_back(m);
  }
  return conjuntos;
}

std::string nome_das_instrucoes(Instrucoes i) {
  return i == avx512 ? "AVX-512" : i == avx2 ? "AVX2" : "base instruction set";
}

std::string nome(const MotorRapido& m) {
  return std::to_string(m.threads) + " threads, " + std::to_string(m.em_voo) + " in flight, block " +
         std::to_string(m.bloco) + ", width " + std::to_string(m.largura) + ", " +
         nome_das_instrucoes(instrucoes_do_processador(m.instrucoes)) + ", " + std::to_string(m.lanes) + " lanes";
}

// The runs of engine m in the identity table, one after another: shorter
// than a group, a group and one more, a block and one less or more, a group
// for each thread and one more, and a long run of at least seventeen blocks
// (the seventeenth runs the other way from the sixteen before it) that ends
// at 301 sweeps or later.
std::vector<int> corridas(const MotorRapido& m) {
  const int b = m.bloco > 0 ? static_cast<int>(m.bloco) : 1;
  std::vector<int> n = {1, 2, 3, m.em_voo - 1, m.em_voo + 1, b - 1, b + 1, 2 * m.em_voo * m.threads + 1};
  std::sort(n.begin(), n.end());
  n.erase(std::unique(n.begin(), n.end()), n.end());
  std::erase(n, 0);
  int feitas = 0;
  for (const int c : n) feitas += c;
  n.push_back(std::max(301 - feitas, 16 * b + 1));
  return n;
}

// T after n sweeps of engine m is T after n plain sweeps, bit for bit; the
// plain result stays finite, so the fast path, not the plain redo after a
// raised flag, is what was compared.
void conferir(const Valores& rapido, const Valores& simples, const MotorRapido& m, int n, const std::string& caso) {
  ASSERT_TRUE(mesmos_bits(rapido, simples)) << caso << ", " << nome(m) << ", " << n << " sweeps";
  for (const double v : simples) ASSERT_TRUE(std::isfinite(v));
}

void conferir(Estado& e, const Valores& inicial, const MotorRapido& m, int n, const std::string& caso) {
  conferir(apos_rapido(e, inicial, n, m), apos_simples(e, inicial, n), m, n, caso);
}

std::string nome(const Forma f, bool aleatorio) {
  return std::to_string(f.N1) + " x " + std::to_string(f.N2) + (aleatorio ? " random" : " real");
}

// Every engine on every shape, its runs one after another from the same
// starting field, compared after each with the plain sweeps run on to the
// same count (the plain field after each sweep is kept for all engines).
// A run starts where the one before ended, so each run's schedule (a
// partial group, a block's end, each thread's group) is that of a run of
// its length from the start, on a field the engine itself wrote. The time
// goes to the engine's threads waiting for each other (tiny grids, a
// hand-off every few updates), not to arithmetic: four shapes at a time
// overlap the waits.
TEST(GaussSeidelRapido, MesmosBitsQueAVarreduraSimples) {
  std::size_t ate = 0;
  for (const MotorRapido& m : motores) {
    const std::vector<int> n = corridas(m);
    ate = std::max(ate, static_cast<std::size_t>(std::accumulate(n.begin(), n.end(), 0)));
  }
  // Shape k / 2, the real system for even k and a random one for odd k.
  const auto conferir_forma = [&](std::size_t k) {
    const Forma f = formas[k / 2];
    const bool aleatorio = k % 2 == 1;
    std::mt19937 gerador(static_cast<std::uint32_t>(20261212 + k));
    Estado e = aleatorio ? sistema_aleatorio(f.N1, f.N2, gerador) : sistema_real(f.N1, f.N2);
    campo_inicial(e, gerador);
    const Valores inicial = valores(e.T);
    std::vector<Valores> simples{inicial};
    while (simples.size() <= ate) {
      varrer_simples(e, 1);
      simples.push_back(valores(e.T));
    }
    for (const MotorRapido& m : motores) {
      por(e.T, inicial);
      std::size_t feitas = 0;
      for (const int n : corridas(m)) {
        varrer_rapido(e, n, m);
        feitas += static_cast<std::size_t>(n);
        conferir(valores(e.T), simples[feitas], m, static_cast<int>(feitas), nome(f, aleatorio));
      }
    }
  };
  std::atomic<std::size_t> proxima{0};
  const auto trabalhar = [&] {
    for (std::size_t k; (k = proxima.fetch_add(1)) < 2 * std::size(formas);) conferir_forma(k);
  };
  std::vector<std::thread> outros;
  for (int t = 1; t < 4; ++t) outros.emplace_back(trabalhar);
  trabalhar();
  for (std::thread& t : outros) t.join();
}

// Every tile width with every thread count, every instruction set. The
// narrow widths make many tiles, each thread a few tiles behind the one
// before it; the grids have ring volumes in every lane of some vector and
// quads of one, two and three real rows at the top.
TEST(GaussSeidelRapido, CadaLarguraDeLadrilhoComUmAQuatroThreads) {
  std::mt19937 gerador(31);
  for (const Forma f : {Forma{33, 12}, Forma{40, 21}, Forma{7, 22}, Forma{150, 3}, Forma{9, 25}}) {
    Estado e = sistema_aleatorio(f.N1, f.N2, gerador);
    campo_inicial(e, gerador);
    const Valores inicial = valores(e.T);
    for (const int largura : {0, 1, 2, 3, 4, 5, 8, 13, 64, 256})
      for (int threads = 1; threads <= 4; ++threads)
        for (const MotorRapido& m : em_cada_conjunto({threads, 3, 6, largura}))
          for (const int n : {1, 7, 40}) conferir(e, inicial, m, n, nome(f, true));
  }
}

// A ring that is not the discretisation's goes to the plain sweep: the
// result is still the plain one.
TEST(GaussSeidelRapido, AnelDiferenteUsaAVarreduraSimples) {
  std::mt19937 gerador(7);
  struct Caso {
    const char* nome;
    void (*mudar)(Estado&);
  };
  const Caso casos[] = {
      {"ring ap 2", [](Estado& e) { e.ap[3] = 2.0; }},
      {"ring second neighbour", [](Estado& e) { e.ae[e.N1f + 1] = 0.5; }},
      {"corner coefficient", [](Estado& e) { e.ane[1] = 0.25; }},
      {"corner bp", [](Estado& e) { e.bp[e.Ntf] = 1.0; }},
  };
  for (const Caso& c : casos) {
    Estado e = sistema_aleatorio(12, 10, gerador);
    campo_inicial(e, gerador);
    c.mudar(e);
    const Valores inicial = valores(e.T);
    EXPECT_TRUE(mesmos_bits(apos_rapido(e, inicial, 37, {2, 6, 0, 8}), apos_simples(e, inicial, 37))) << c.nome;
  }
}

TEST(GaussSeidelRapido, ChamadasERepartidasSaoUmaSoCorrida) {
  EXPECT_EQ(total_de_varreduras(0, 5), 0);
  EXPECT_EQ(total_de_varreduras(-3, 5), 0);
  EXPECT_EQ(total_de_varreduras(5, 0), 0);
  EXPECT_EQ(total_de_varreduras(5, -1), 0);
  EXPECT_EQ(total_de_varreduras(3, 4), 12);
  // The product of the largest counts is beyond 32 bits.
  EXPECT_EQ(total_de_varreduras(2147483647, 2147483647), 4611686014132420609LL);

  // resolver with its engine choice and the thread count of the process,
  // on either side of the shortest run the fast engine takes.
  struct Caso {
    int itmax, itsolver;
    bool rapido;
  };
  for (const Caso c : {Caso{7, 9, false}, Caso{8, 9, true}}) {
    std::mt19937 gerador(3);
    Estado e = sistema_real(40, 30);
    campo_inicial(e, gerador);
    const Valores inicial = valores(e.T);
    e.itmax = c.itmax;
    e.itsolver = c.itsolver;
    MotorRapido m;
    const int n = c.itmax * c.itsolver;
    ASSERT_EQ(escolher_motor(e.N1f, e.N2f, n, threads_do_solver(), m), c.rapido) << n;
    resolver(e);
    const Valores resolvido = valores(e.T);
    EXPECT_TRUE(mesmos_bits(resolvido, apos_simples(e, inicial, n))) << n << " sweeps";
  }
}

TEST(GaussSeidelRapido, EscolhaDoMotor) {
  struct Caso {
    int N1, N2;
    std::int64_t varreduras;
    int threads;
    bool rapido;
    int threads_do_motor;
    int lanes;  // where the processor has AVX-512 (four elsewhere)
  };
  const Caso casos[] = {
      {256, 128, 1000, 2, true, 2, 8}, {256, 128, 1000, 1, true, 1, 8},
      {254, 128, 1000, 2, true, 1, 8},  // N1 + 2 N2 below 512: one thread on one tile is faster
      {64, 512, 1000, 2, true, 2, 8},   // tall and narrow: the tiles cross the height
      {63, 512, 1000, 2, true, 2, 4},   // too narrow for eight lanes
      {512, 31, 1000, 2, true, 2, 4},   // too few rows for eight lanes
      {16, 16, 64, 4, true, 1, 4},      // the smallest grid for the engine
      {15, 16, 64, 1, false, 1, 4},     // too few volumes
      {256, 7, 1000, 1, false, 1, 4},   // too few rows in flight
      {256, 128, 63, 2, false, 1, 8},   // too short a run to repay the set-up
      {512, 256, 1000, 2, true, 2, 4},  // records beyond the shared cache: four lanes
      {4096, 2048, 1000, 3, true, 3, 4},
  };
  const bool tem_avx512 = instrucoes_do_processador(avx512) == avx512;
  for (const Caso& c : casos) {
    MotorRapido m;
    EXPECT_EQ(escolher_motor(c.N1 + 2, c.N2 + 2, c.varreduras, c.threads, m), c.rapido) << c.N1 << " x " << c.N2;
    if (c.rapido) {
      EXPECT_EQ(m.threads, c.threads_do_motor) << c.N1 << " x " << c.N2;
      EXPECT_EQ(m.lanes, tem_avx512 ? c.lanes : 4) << c.N1 << " x " << c.N2;
      // Threads share the tiles of a group: one tile would leave them taking
      // turns.
      if (m.threads > 1) {
        EXPECT_GT(m.largura, 0) << c.N1 << " x " << c.N2;
      }
    }
  }
}

// Whether each block runs on all threads or on one, from the times per
// sweep the blocks before it measured: 'T' all threads, '1' one thread, 't'
// and 'u' the same in a short block only to time the way.
TEST(GaussSeidelRapido, ThreadsDeCadaBloco) {
  struct Caso {
    const char* nome;
    int participantes;
    double (*tempo)(std::int64_t b, int ativos);  // seconds per sweep of block b
    std::string esperado;                          // blocks 0 to 33
  };
  const std::string todos_mais_rapidos = "tutu" + std::string(12, 'T') + "u" + std::string(15, 'T') + "uT";
  const std::string um_mais_rapido = "tutu" + std::string(12, '1') + "t" + std::string(15, '1') + "t1";
  const Caso casos[] = {
      {"idle: all threads faster", 2, [](std::int64_t, int a) { return a == 1 ? 2.0 : 1.0; }, todos_mais_rapidos},
      {"loaded: one thread faster", 2, [](std::int64_t, int a) { return a == 1 ? 2.0 : 3.0; }, um_mais_rapido},
      // A burst during the first timing of one thread: the second decides.
      {"burst on one thread's first timing", 2,
       [](std::int64_t b, int a) { return a == 1 ? (b == 1 ? 20.0 : 2.0) : 3.0; }, um_mais_rapido},
      // One slow block of the faster way does not turn the choice.
      {"burst on one block", 2, [](std::int64_t b, int a) { return a == 1 ? 2.0 : b == 6 ? 10.0 : 1.0; },
       todos_mais_rapidos},
      // Load that lasts from block 8 on: two slow blocks turn it.
      {"lasting load", 2, [](std::int64_t b, int a) { return a == 1 ? 2.0 : b < 8 ? 1.0 : 3.0; },
       "tutu" + std::string(6, 'T') + std::string(6, '1') + "t" + std::string(15, '1') + "t1"},
      {"one thread", 1, [](std::int64_t, int) { return 1.0; }, std::string(34, '1')},
  };
  for (const Caso& c : casos) {
    rapido::ThreadsDoBloco escolha(c.participantes);
    std::string visto;
    for (std::int64_t b = 0; b < 34; ++b) {
      const int ativos = escolha.threads(b);
      const bool sonda = escolha.so_para_medir(b);
      visto += ativos > 1 ? (sonda ? 't' : 'T') : (sonda ? 'u' : '1');
      escolha.medir(ativos, c.tempo(b, ativos));
    }
    EXPECT_EQ(visto, c.esperado) << c.nome;
  }
}

TEST(GaussSeidelRapido, ThreadsDoAmbiente) {
  const int nucleos = nucleos_do_processo();
  EXPECT_GE(nucleos, 1);
  struct Caso {
    const char* valor;
    int threads;
  };
  // Anything but a whole number from 1 to 256 means the cores of the process.
  const Caso casos[] = {{"1", 1}, {"2", 2}, {"7", 7}, {"256", 256}, {"0", nucleos}, {"-2", nucleos},
                        {"257", nucleos}, {"2x", nucleos}, {"", nucleos}, {" 3", 3}};
  const char* antes = std::getenv("CALOR2D_THREADS");
  const std::string guardado = antes ? antes : "";
  for (const Caso& c : casos) {
    teste::definir_variavel("CALOR2D_THREADS", c.valor);
    EXPECT_EQ(threads_do_solver(), c.threads) << '"' << c.valor << '"';
  }
  teste::definir_variavel("CALOR2D_THREADS", std::nullopt);
  EXPECT_EQ(threads_do_solver(), nucleos);
  if (antes) teste::definir_variavel("CALOR2D_THREADS", guardado);
}

namespace fs = std::filesystem;

using teste::ler;

// The three mesh files of a skewed N1 x N2 grid on the unit square.
void escrever_malha(const fs::path& pasta, int N1, int N2) {
  const int N1v = N1 + 1, N2v = N2 + 1, N1f = N1 + 2, N2f = N2 + 2;
  const auto x = [&](double a, double b) { return a / N1 + 0.05 * b / N2; };
  const auto y = [&](double a, double b) { return b / N2 + 0.03 * a / N1 * a / N1; };
  std::ostringstream m, v, c;
  m.precision(17);
  c.precision(17);
  m << N1 << ' ' << N2 << '\n' << N1v << ' ' << N2v << " 2\n" << 1.0 / N2 << ' ' << 1.0 / N1 << '\n';
  for (int b = 0; b <= N2; ++b)
    for (int a = 0; a <= N1; ++a) m << x(a, b) << ' ' << y(a, b) << '\n';
  const auto vertice = [&](int a, int b) { return a + b * N1v + 1; };
  for (int j = 2; j <= N2f - 1; ++j)
    for (int i = 2; i <= N1f - 1; ++i)
      v << i + (j - 1) * N1f << ' ' << vertice(i - 2, j - 2) << ' ' << vertice(i - 1, j - 2) << ' '
        << vertice(i - 1, j - 1) << ' ' << vertice(i - 2, j - 1) << '\n';
  for (int j = 1; j <= N2f; ++j)
    for (int i = 1; i <= N1f; ++i) c << x(i - 1.5, j - 1.5) << ' ' << y(i - 1.5, j - 1.5) << '\n';
  std::ofstream(pasta / "malha.txt", std::ios::binary) << m.str();
  std::ofstream(pasta / "malha_vert_fict.txt", std::ios::binary) << v.str();
  std::ofstream(pasta / "malha_cent_fict.txt", std::ios::binary) << c.str();
}

// Sweeps in flight and tile width (0: one tile) of an engine.
struct Grupos {
  int em_voo, largura;
};

// The engine a run names on standard error (CALOR2D_MOTOR set): `threads`
// threads, in the widest instruction set the processor has; with four lanes
// `quatro` (three sweeps in flight in the base instruction set, where the
// processor has no AVX2), or, where it has AVX-512 and the grid calls for
// them, eight lanes and `oito`.
std::string linha_do_motor(int threads, Grupos quatro, std::optional<Grupos> oito = std::nullopt) {
  const Instrucoes i = instrucoes_do_processador(avx512);
  const bool com_oito = oito && i == avx512;
  const Grupos g = com_oito ? *oito : quatro;
  return "calor2d: sweeps by the vector engine: " + std::to_string(threads) +
         (threads == 1 ? " thread, " : " threads, ") + std::to_string(i == base ? 3 : g.em_voo) + " in flight, " +
         (g.largura > 0 ? "tiles of " + std::to_string(g.largura) : std::string("one tile")) + ", " +
         nome_das_instrucoes(i) + (com_oito ? ", 8 lanes" : ", 4 lanes") + "\r\n";
}
const std::string linha_simples = "calor2d: sweeps in the plain order\r\n";

// The built program on grids where it chooses each engine: the engine it
// names is the one the grid and CALOR2D_THREADS call for, and its listing is
// byte for byte that of the plain order (CALOR2D_MOTOR=simples) on the same
// grid.
TEST(GaussSeidelRapido, OProgramaEscolheCadaMotorEDaAListagemDaOrdemSimples) {
  const int nucleos = nucleos_do_processo();
  struct Caso {
    int N1, N2, itsolver, itmax;
    const char* threads;  // CALOR2D_THREADS
    std::string motor;    // the line naming the sweeps
  };
  const Caso casos[] = {
      // Fewer than 64 columns: four lanes, three sweeps in flight.
      {40, 30, 70, 3, "1", linha_do_motor(1, {3, 0})},
      // N1 + 2 N2 below 512: one thread on one tile, whatever is asked.
      {40, 30, 70, 3, "3", linha_do_motor(1, {3, 0})},
      // 63 sweeps do not repay the engine's set-up.
      {40, 30, 9, 7, "2", linha_simples},
      // Two threads on tiles: short blocks timing all threads (48 sweeps)
      // and one (one group), twice, then blocks of 132 sweeps the faster way;
      // eight lanes on tiles of 64.
      {256, 128, 100, 3, "2", linha_do_motor(2, {6, 64}, Grupos{6, 64})},
      {256, 128, 100, 3, "3", linha_do_motor(3, {6, 64}, Grupos{6, 64})},
      // "" means the cores of the process.
      {256, 128, 100, 3, "",
       nucleos >= 2 ? linha_do_motor(nucleos, {6, 64}, Grupos{6, 64}) : linha_do_motor(1, {6, 0}, Grupos{6, 64})},
      // Records beyond the shared cache: four lanes, twelve sweeps in flight
      // on tiles of 64, even with one thread; with two, a block of 96 sweeps
      // on both threads, then one group on one, the rest on both.
      {512, 256, 64, 2, "2", linha_do_motor(2, {12, 64})},
      {512, 256, 64, 2, "1", linha_do_motor(1, {12, 64})},
  };
  const teste::PastaDeTeste pasta("solver-motores");
  const auto listagem = [&](const Caso& c, const std::string& motor, const std::string& linha) {
    std::ofstream(pasta / "dados_poisson.txt", std::ios::binary)
        << "malha\nsaida\n2\n" << c.itsolver << '\n' << c.itmax << "\n0\n0\n";
    fs::remove(pasta / "saida.txt");
    const teste::Ambiente ambiente = {{"CALOR2D_THREADS", c.threads}, {"CALOR2D_MOTOR", motor}};
    EXPECT_EQ(teste::executar(teste::comando_calor2d(pasta, ambiente)), teste::saiu_com(0)) << ler(pasta / "erro.out");
    EXPECT_EQ(ler(pasta / "erro.out"), linha);
    return ler(pasta / "saida.txt");
  };
  std::string simples;
  for (std::size_t k = 0; k < std::size(casos); ++k) {
    const Caso& c = casos[k];
    SCOPED_TRACE(std::to_string(c.N1) + " x " + std::to_string(c.N2) + ", " + std::to_string(c.itmax) + " x " +
                 std::to_string(c.itsolver) + " sweeps, CALOR2D_THREADS=\"" + c.threads + '"');
    const bool novo = k == 0 || c.N1 != casos[k - 1].N1 || c.N2 != casos[k - 1].N2 ||
                      c.itsolver != casos[k - 1].itsolver || c.itmax != casos[k - 1].itmax;
    if (novo) {
      if (k == 0 || c.N1 != casos[k - 1].N1 || c.N2 != casos[k - 1].N2) escrever_malha(pasta, c.N1, c.N2);
      simples = listagem(c, "simples", linha_simples);
      ASSERT_FALSE(simples.empty());
    }
    EXPECT_TRUE(listagem(c, "escolha", c.motor) == simples);
  }
}

// Reports when the plain order traps: each case runs in a child process
// with the run's traps, through the plain sweep and through every engine,
// and every one must end with the same report.
TEST(GaussSeidelRapidoDeathTest, OMesmoRelatorioQueAOrdemSimples) {
  struct Caso {
    const char* nome;
    Estado (*sistema)();
    int varreduras;
    const char* relatorio;
  };
  const char* divisao = "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n";
  const char* invalida = "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n";
  const char* estouro = "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n";
  const Caso casos[] = {
      // A zero ap deep in the grid, reached in the first sweep.
      {"zero ap", [] {
         Estado e = sistema_real(30, 24);
         e.ap[teste::volume(e, 20, 17)] = 0.0;
         return e;
       },
       50, divisao},
      // The same volume with nothing to sum: 0/0.
      {"zero over zero", [] {
         Estado e = sistema_real(30, 24);
         const long long P = teste::volume(e, 20, 17);
         for (Campo* c : {&e.ap, &e.ae, &e.aw, &e.an, &e.as, &e.ane, &e.anw, &e.ase, &e.asw, &e.bp}) (*c)[P] = 0.0;
         return e;
       },
       50, invalida},
      // ap at a tenth of the sum of its neighbours: the field grows by about
      // ten each sweep and overflows after a few hundred sweeps, many blocks
      // into the engines with short blocks. With the traps masked the fast run goes on to
      // infinities and NaN within that block; the report is still the
      // overflow the plain order meets first.
      {"divergence", [] {
         Estado e = sistema_real(26, 21);
         for (long long P = 1; P <= e.Ntf; ++P)
           if (real(e, P)) e.ap[P] *= 0.1;
         return e;
       },
       100000, estouro},
      // One ap at 1e-40 of its value: the field grows some 1e39 times a
      // sweep and overflows in sweep 8. With two threads and blocks of 12
      // sweeps, thread 0 takes sweeps 1 to 6, which stay finite, and only
      // thread 1 raises the flag: the engine must look at every thread's.
      {"overflow on thread 1 only", [] {
         Estado e = sistema_real(30, 24);
         e.ap[teste::volume(e, 20, 17)] *= 1e-40;
         return e;
       },
       12, estouro},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EXIT(
        {
          preparar_ponto_flutuante();
          Estado e = c.sistema();
          varrer_simples(e, c.varreduras);
          std::_Exit(0);
        },
        testing::ExitedWithCode(1), teste::igual_sem_cr(c.relatorio));
    std::vector<MotorRapido> motores_do_caso;
    // {2, 6, 12, ...}: two threads, groups of six, blocks of twelve sweeps;
    // the second group, sweeps 7 to 12, is thread 1's, with one tile or many.
    for (const MotorRapido m : {MotorRapido{1, 6, 0, 0}, MotorRapido{1, 3, 7, 5}, MotorRapido{2, 6, 0, 8},
                                MotorRapido{2, 6, 12, 0}, MotorRapido{2, 6, 12, 8}, MotorRapido{2, 8, 16, 1},
                                MotorRapido{3, 4, 4, 13}})
      for (const MotorRapido& n : em_cada_conjunto(m)) motores_do_caso.push_back(n);
    for (const MotorRapido& m : motores_do_caso) {
      SCOPED_TRACE(nome(m));
      EXPECT_EXIT(
          {
            preparar_ponto_flutuante();
            Estado e = c.sistema();
            varrer_rapido(e, c.varreduras, m);
            std::_Exit(0);
          },
          testing::ExitedWithCode(1), teste::igual_sem_cr(c.relatorio));
    }
  }
}

}  // namespace
}  // namespace calor2d
