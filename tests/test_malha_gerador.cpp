// The grid generator of the L-shaped domain: counts and numbering, the
// boundary, sound cells, centroids, the elliptic iteration, refused
// options, the files read back by calor2d's own reader, and calor2d's error
// falling as the grids are refined.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>


#include "coeficientes/coeficientes.hpp"
#include "entrada/leitura_malha.hpp"
#include "erro_padrao_teste.hpp"
#include "execucao_teste.hpp"
#include "gerador.hpp"
#include "matematica/seno.hpp"
#include "processamento/processamento.hpp"
#include "resultados/analitica.hpp"
#include "servicos/falha.hpp"
#include "solver/gauss_seidel.hpp"

namespace calor2d::malha {
namespace {

namespace fs = std::filesystem;

struct Tamanho {
  int N1, N2;
};
const Tamanho tamanhos[] = {{2, 1}, {12, 4}, {24, 8}, {48, 16}, {96, 32}, {6, 9}};

Malha gerar(int N1, int N2, int tipo) {
  Opcoes o;
  o.N1 = N1;
  o.N2 = N2;
  o.tipo = tipo;
  return gerar_malha(o);
}

struct Ponto {
  double x, y;
  bool operator==(const Ponto&) const = default;
};

Ponto vertice(const Malha& m, int a, int b) {
  const int k = numero_vertice(m, a, b);
  return {m.x[k - 1], m.y[k - 1]};
}

Ponto centroide(const Malha& m, int i, int j) {
  const int P = numero_volume(m, i, j);
  return {m.xp[P - 1], m.yp[P - 1]};
}

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

std::string conteudo(const fs::path& nome) {
  std::ifstream f(nome, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(Gerador, ContagensENumeracao) {
  for (int tipo : {1, 2})
    for (const auto [N1, N2] : tamanhos) {
      SCOPED_TRACE(std::to_string(N1) + " x " + std::to_string(N2) + " type " + std::to_string(tipo));
      const Malha m = gerar(N1, N2, tipo);
      EXPECT_EQ(m.N1v, N1 + 1);
      EXPECT_EQ(m.N2v, N2 + 1);
      EXPECT_EQ(m.tipo, tipo);
      const std::size_t Nvt = (N1 + 1) * (N2 + 1), Ntf = (N1 + 2) * (N2 + 2);
      ASSERT_EQ(m.x.size(), Nvt);
      ASSERT_EQ(m.y.size(), Nvt);
      ASSERT_EQ(m.vert.size(), Ntf);
      ASSERT_EQ(m.xp.size(), Ntf);
      ASSERT_EQ(m.yp.size(), Ntf);
      for (int j = 1; j <= N2 + 2; ++j)
        for (int i = 1; i <= N1 + 2; ++i) {
          const int P = i + (j - 1) * (N1 + 2);
          const bool real = i > 1 && i < N1 + 2 && j > 1 && j < N2 + 2;
          // Real volume (i, j) has the vertices (i-1, j-1) .. (i-1, j),
          // vertex (a, b) numbered a + (b-1)*N1v; fictitious rows hold 0.
          const int sw = (i - 1) + (j - 2) * (N1 + 1);
          const std::array<int, 4> esperado =
              real ? std::array<int, 4>{sw, sw + 1, sw + 1 + (N1 + 1), sw + (N1 + 1)} : std::array<int, 4>{0, 0, 0, 0};
          EXPECT_EQ(m.vert[P - 1], esperado) << "volume " << P;
        }
    }
  // The first real volume of the smallest grid (N1f = 4, N1v = 3), by hand.
  EXPECT_EQ((gerar(2, 1, 1).vert[6 - 1]), (std::array<int, 4>{1, 2, 5, 4}));
}

// South line down x = 0 then along y = 0, north line down x = 0.5 then
// along y = 0.5, west line y = 1, east line x = 1: every boundary vertex
// where the even spacing puts it, the corners of the L exactly.
TEST(Gerador, VerticesDoContorno) {
  for (int tipo : {1, 2})
    for (const auto [N1, N2] : tamanhos) {
      SCOPED_TRACE(std::to_string(N1) + " x " + std::to_string(N2) + " type " + std::to_string(tipo));
      const Malha m = gerar(N1, N2, tipo);
      const int n = N1 / 2, N1v = N1 + 1, N2v = N2 + 1;
      EXPECT_EQ(vertice(m, 1, 1), (Ponto{0.0, 1.0}));
      EXPECT_EQ(vertice(m, n + 1, 1), (Ponto{0.0, 0.0}));
      EXPECT_EQ(vertice(m, N1v, 1), (Ponto{1.0, 0.0}));
      EXPECT_EQ(vertice(m, 1, N2v), (Ponto{0.5, 1.0}));
      EXPECT_EQ(vertice(m, n + 1, N2v), (Ponto{0.5, 0.5}));
      EXPECT_EQ(vertice(m, N1v, N2v), (Ponto{1.0, 0.5}));
      for (int a = 1; a <= N1v; ++a) {
        const double t = a - 1.0;
        const Ponto s = vertice(m, a, 1), no = vertice(m, a, N2v);
        const Ponto s_esperado = a <= n + 1 ? Ponto{0.0, 1.0 - t / n} : Ponto{t / n - 1.0, 0.0};
        const Ponto n_esperado = a <= n + 1 ? Ponto{0.5, 1.0 - t / N1} : Ponto{t / N1, 0.5};
        EXPECT_NEAR(s.x, s_esperado.x, 1e-15);
        EXPECT_NEAR(s.y, s_esperado.y, 1e-15);
        EXPECT_NEAR(no.x, n_esperado.x, 1e-15);
        EXPECT_NEAR(no.y, n_esperado.y, 1e-15);
        // The lines stay on their sides exactly.
        EXPECT_TRUE(s.x == 0.0 || s.y == 0.0);
        EXPECT_TRUE(no.x == 0.5 || no.y == 0.5);
      }
      for (int b = 1; b <= N2v; ++b) {
        const double t = (b - 1.0) / (2.0 * N2);
        const Ponto o = vertice(m, 1, b), l = vertice(m, N1v, b);
        EXPECT_EQ(o.y, 1.0);
        EXPECT_NEAR(o.x, t, 1e-15);
        EXPECT_EQ(l.x, 1.0);
        EXPECT_NEAR(l.y, t, 1e-15);
      }
    }
}

// Every cell counter-clockwise with a positive Jacobian at its four
// corners, and together the cells cover the domain: area 0.75, first
// moments of x and of y 0.3125 each.
TEST(Gerador, CelulasPositivasCobremODominio) {
  for (int tipo : {1, 2})
    for (const auto [N1, N2] : tamanhos) {
      SCOPED_TRACE(std::to_string(N1) + " x " + std::to_string(N2) + " type " + std::to_string(tipo));
      const Malha m = gerar(N1, N2, tipo);
      EXPECT_EQ(primeira_celula_dobrada(m), 0);
      double area = 0.0, mx = 0.0, my = 0.0;
      for (int j = 2; j <= N2 + 1; ++j)
        for (int i = 2; i <= N1 + 1; ++i) {
          const int P = numero_volume(m, i, j);
          ASSERT_FALSE(geometria::dobrado(cantos(m, P))) << "volume " << P;
          const double a = 0.5 * geometria::area_dupla(cantos(m, P));
          ASSERT_GT(a, 0.0) << "volume " << P;
          area += a;
          mx += a * m.xp[P - 1];
          my += a * m.yp[P - 1];
        }
      EXPECT_NEAR(area, 0.75, 1e-13);
      EXPECT_NEAR(mx, 0.3125, 1e-13);
      EXPECT_NEAR(my, 0.3125, 1e-13);
    }
}

// A real volume's centroid is its area centroid (checked here through the
// two triangles sw-se-ne and sw-ne-nw), a fictitious volume's the midpoint
// of its boundary face, a corner volume's the corner of the domain.
TEST(Gerador, RegrasDosCentroides) {
  for (int tipo : {1, 2}) {
    const Malha m = gerar(24, 8, tipo);
    const int N1f = 26, N2f = 10, N1v = 25, N2v = 9;
    for (int j = 2; j <= N2f - 1; ++j)
      for (int i = 2; i <= N1f - 1; ++i) {
        const Ponto sw = vertice(m, i - 1, j - 1), se = vertice(m, i, j - 1), ne = vertice(m, i, j),
                    nw = vertice(m, i - 1, j);
        auto area = [](Ponto p, Ponto q, Ponto r) { return 0.5 * ((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)); };
        const double a1 = area(sw, se, ne), a2 = area(sw, ne, nw);
        const double cx = (a1 * (sw.x + se.x + ne.x) / 3 + a2 * (sw.x + ne.x + nw.x) / 3) / (a1 + a2);
        const double cy = (a1 * (sw.y + se.y + ne.y) / 3 + a2 * (sw.y + ne.y + nw.y) / 3) / (a1 + a2);
        EXPECT_NEAR(centroide(m, i, j).x, cx, 1e-14);
        EXPECT_NEAR(centroide(m, i, j).y, cy, 1e-14);
      }
    auto meio = [](Ponto p, Ponto q) { return Ponto{0.5 * (p.x + q.x), 0.5 * (p.y + q.y)}; };
    for (int i = 2; i <= N1f - 1; ++i) {
      EXPECT_EQ(centroide(m, i, 1), meio(vertice(m, i - 1, 1), vertice(m, i, 1)));
      EXPECT_EQ(centroide(m, i, N2f), meio(vertice(m, i - 1, N2v), vertice(m, i, N2v)));
    }
    for (int j = 2; j <= N2f - 1; ++j) {
      EXPECT_EQ(centroide(m, 1, j), meio(vertice(m, 1, j - 1), vertice(m, 1, j)));
      EXPECT_EQ(centroide(m, N1f, j), meio(vertice(m, N1v, j - 1), vertice(m, N1v, j)));
    }
    EXPECT_EQ(centroide(m, 1, 1), (Ponto{0.0, 1.0}));
    EXPECT_EQ(centroide(m, N1f, 1), (Ponto{1.0, 0.0}));
    EXPECT_EQ(centroide(m, 1, N2f), (Ponto{0.5, 1.0}));
    EXPECT_EQ(centroide(m, N1f, N2f), (Ponto{1.0, 0.5}));
    // The south face that ends at the corner (0, 0) of the L, by hand.
    EXPECT_EQ(centroide(m, 13, 1), (Ponto{0.0, 1.0 / 24}));
  }
}

// The largest residual of the discrete Winslow equations over the interior
// vertices, scaled by the diagonal 2*(alpha + gama).
double residuo_winslow(const Malha& m) {
  double maior = 0.0;
  for (int b = 2; b < m.N2v; ++b)
    for (int a = 2; a < m.N1v; ++a) {
      const Ponto e = vertice(m, a + 1, b), w = vertice(m, a - 1, b), n = vertice(m, a, b + 1),
                  s = vertice(m, a, b - 1), p = vertice(m, a, b), ne = vertice(m, a + 1, b + 1),
                  se = vertice(m, a + 1, b - 1), nw = vertice(m, a - 1, b + 1), sw = vertice(m, a - 1, b - 1);
      const double xk = 0.5 * (e.x - w.x), yk = 0.5 * (e.y - w.y), xe = 0.5 * (n.x - s.x), ye = 0.5 * (n.y - s.y);
      const double al = xe * xe + ye * ye, be = xk * xe + yk * ye, ga = xk * xk + yk * yk;
      const double rx = al * (e.x - 2 * p.x + w.x) - 0.5 * be * (ne.x - se.x - nw.x + sw.x) + ga * (n.x - 2 * p.x + s.x);
      const double ry = al * (e.y - 2 * p.y + w.y) - 0.5 * be * (ne.y - se.y - nw.y + sw.y) + ga * (n.y - 2 * p.y + s.y);
      maior = std::max({maior, std::fabs(rx) / (2 * (al + ga)), std::fabs(ry) / (2 * (al + ga))});
    }
  return maior;
}

// The elliptic grid converges on every size, solves its equations, moves
// away from the straight segments, and keeps the domain's mirror symmetry
// about y = x (vertex a of a line mirrors vertex N1v + 1 - a).
TEST(Gerador, IteracaoElipticaConverge) {
  for (const auto [N1, N2] : {Tamanho{12, 4}, Tamanho{24, 8}, Tamanho{48, 16}, Tamanho{96, 32}}) {
    SCOPED_TRACE(std::to_string(N1) + " x " + std::to_string(N2));
    const Malha m = gerar(N1, N2, 2), reta = gerar(N1, N2, 1);
    EXPECT_TRUE(m.convergiu);
    EXPECT_GT(m.iteracoes, 1);
    EXPECT_LT(m.iteracoes, Opcoes{}.max_iteracoes);
    EXPECT_LE(m.ultima_variacao, 1e-12);
    EXPECT_LT(residuo_winslow(m), 1e-11);
    EXPECT_GT(residuo_winslow(reta), 1e-4);  // the straight segments do not solve the equations
    double simetria = 0.0;
    for (int b = 1; b <= m.N2v; ++b)
      for (int a = 1; a <= m.N1v; ++a) {
        const Ponto p = vertice(m, a, b), q = vertice(m, m.N1v + 1 - a, b);
        simetria = std::max({simetria, std::fabs(p.x - q.y), std::fabs(p.y - q.x)});
      }
    EXPECT_LT(simetria, 1e-9);
  }
  // The straight-segment grid takes no iteration.
  EXPECT_EQ(gerar(12, 4, 1).iteracoes, 0);
}

// The limit stops the iteration; each sweep is told as it ends (the
// progress of a long grid).
TEST(Gerador, SemConvergenciaDizQueParou) {
  Opcoes o;
  o.tipo = 2;
  o.max_iteracoes = 3;
  std::vector<int> varreduras;
  const Malha m = gerar_malha(o, [&](int k) { varreduras.push_back(k); });
  EXPECT_FALSE(m.convergiu);
  EXPECT_EQ(m.iteracoes, 3);
  EXPECT_GT(m.ultima_variacao, o.tolerancia);
  EXPECT_EQ(varreduras, (std::vector<int>{1, 2, 3}));
}

TEST(Gerador, OpcoesRecusadas) {
  struct Caso {
    const char* nome;
    void (*mudar)(Opcoes&);
    const char* mensagem;
  };
  const Caso casos[] = {
      {"odd N1", [](Opcoes& o) { o.N1 = 7; }, "--n1 must be an even number of faces along the south line, 2 or more, so that both corners of the L are vertices (got 7)"},
      {"N1 0", [](Opcoes& o) { o.N1 = 0; }, "--n1 must be an even number"},
      {"N1 negative even", [](Opcoes& o) { o.N1 = -2; }, "--n1 must be an even number"},
      {"N2 0", [](Opcoes& o) { o.N2 = 0; }, "--n2 must be 1 or more faces along the west line (got 0)"},
      // 4*(N1+2)*(N2+2) past the 4-byte range: the vertex table would overflow.
      {"too large", [](Opcoes& o) { o.N1 = 46340; o.N2 = 46340; }, "fit a 4-byte integer"},
      // The largest counts: the size check itself must not overflow.
      {"largest", [](Opcoes& o) { o.N1 = 2147483646; o.N2 = 2147483647; }, "fit a 4-byte integer"},
      {"type 3", [](Opcoes& o) { o.tipo = 3; }, "--tipo must be 1 (straight segments) or 2 (elliptic) (got 3)"},
      {"dksi 0", [](Opcoes& o) { o.dksi = 0.0; }, "--dksi must be a finite spacing greater than 0 (got 0)"},
      {"deta negative", [](Opcoes& o) { o.deta = -1.0; }, "--deta must be a finite spacing greater than 0 (got -1)"},
      {"deta infinite", [](Opcoes& o) { o.deta = INFINITY; }, "--deta must be a finite spacing greater than 0 (got inf)"},
      {"dksi NaN", [](Opcoes& o) { o.dksi = NAN; }, "--dksi must be a finite spacing greater than 0 (got nan)"},
      {"tolerance 0", [](Opcoes& o) { o.tolerancia = 0.0; }, "--tolerancia must be a finite value greater than 0 (got 0)"},
      {"no iteration", [](Opcoes& o) { o.max_iteracoes = 0; }, "--max-iteracoes must be 1 or more (got 0)"},
  };
  for (const Caso& c : casos) {
    Opcoes o;
    c.mudar(o);
    try {
      gerar_malha(o);
      ADD_FAILURE() << c.nome << ": accepted";
    } catch (const std::invalid_argument& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find(c.mensagem), std::string::npos) << c.nome << ": " << m;
      EXPECT_EQ(m.find('\n'), std::string::npos) << c.nome;
    }
  }
}

// Each test in a scratch folder of its own: ctest runs them in parallel.
class Arquivos : public ::testing::Test {
 protected:
  void SetUp() override {
    definir_modo_de_falha(ModoDeFalha::lancar);
    anterior_ = fs::current_path();
    fs::current_path(pasta_);
  }
  void TearDown() override {
    fs::current_path(anterior_);
    definir_modo_de_falha(ModoDeFalha::sair);
  }

  // The state calor2d's own reader makes of the files named `base`.
  static Estado lidos(const std::string& base) {
    Estado e;
    std::copy(base.begin(), base.end(), e.nome_entrada.begin());
    leitura_malha(e);
    return e;
  }

  // Every count and every value of the two states, bit for bit.
  static void iguais(const Estado& a, const Estado& b) {
    for (auto campo : {&Estado::N1, &Estado::N2, &Estado::N1v, &Estado::N2v, &Estado::tipo_malha, &Estado::N1f,
                       &Estado::N2f, &Estado::Nt, &Estado::Ntf, &Estado::Nvt})
      ASSERT_EQ(a.*campo, b.*campo);
    EXPECT_EQ(bits(a.deta), bits(b.deta));
    EXPECT_EQ(bits(a.dksi), bits(b.dksi));
    for (int k = 1; k <= a.Nvt; ++k) {
      ASSERT_EQ(bits(a.x[k]), bits(b.x[k])) << "x(" << k << ")";
      ASSERT_EQ(bits(a.y[k]), bits(b.y[k])) << "y(" << k << ")";
    }
    for (int P = 1; P <= a.Ntf; ++P) {
      for (int c = 1; c <= 4; ++c) ASSERT_EQ(a.vert(P, c), b.vert(P, c)) << "vert(" << P << ", " << c << ")";
      ASSERT_EQ(bits(a.xp[P]), bits(b.xp[P])) << "xp(" << P << ")";
      ASSERT_EQ(bits(a.yp[P]), bits(b.yp[P])) << "yp(" << P << ")";
    }
  }

  static Estado carregado(const Malha& m) {
    Estado e;
    carregar_malha(m, e);
    return e;
  }

  // Runs calor2d-malha with `argumentos` here; the exit status, and what it
  // wrote on standard error in `erro`. Its standard output is in saida.out.
  // Both are text, with CR LF line ends on Windows: `erro` has LF.
  static int calor2d_malha(const std::string& argumentos, std::string& erro) {
    const int r = teste::executar(teste::comando_com_palavras(CALOR2D_MALHA, argumentos, fs::current_path())).codigo;
    erro = teste::sem_cr(conteudo("erro.out"));
    return r;
  }

  teste::PastaDeTeste pasta_{"gerador"};
  fs::path anterior_;
};

TEST_F(Arquivos, BibliotecaIdaEVoltaBitABit) {
  for (int tipo : {1, 2}) {
    Opcoes o;
    o.N1 = 24;
    o.N2 = 8;
    o.tipo = tipo;
    o.dksi = 0.1;  // neither spacing is exact in binary
    o.deta = 1.0 / 3.0;
    const Malha m = gerar_malha(o);
    gravar_malha(m, "malha");
    iguais(lidos("malha"), carregado(m));
  }
}

TEST_F(Arquivos, ProgramaIdaEVoltaBitABit) {
  std::string erro;
  ASSERT_EQ(calor2d_malha("--n1 48 --n2 16 --tipo 2 --dksi 0.1 --deta 0.7 --saida grade", erro), 0) << erro;
  EXPECT_EQ(erro, "");
  Opcoes o;
  o.N1 = 48;
  o.N2 = 16;
  o.tipo = 2;
  o.dksi = 0.1;
  o.deta = 0.7;
  iguais(lidos("grade"), carregado(gerar_malha(o)));
}

TEST_F(Arquivos, ProgramaComOsValoresPadrao) {
  std::string erro;
  ASSERT_EQ(calor2d_malha("", erro), 0) << erro;
  iguais(lidos("malha"), carregado(gerar_malha(Opcoes{})));
}

// Every refusal is one line on standard error, exit status 2 (a bad command
// line), no file; a grid that cannot be made is a failure, status 1.
TEST_F(Arquivos, ProgramaRecusaOpcoes) {
  struct Caso {
    const char* argumentos;
    const char* mensagem;
    int estado = 2;
  };
  const Caso casos[] = {
      {"--n1 7", "calor2d-malha: --n1 must be an even number of faces along the south line, 2 or more, so that "
                 "both corners of the L are vertices (got 7)"},
      {"--n1 0", "--n1 must be an even number"},
      {"--n2 0", "--n2 must be 1 or more"},
      {"--tipo 3", "calor2d-malha: --tipo must be 1 or 2 (got 3)"},
      {"--tipo 1.0", "--tipo must be 1 or 2 (got 1.0)"},
      {"--dksi 0", "--dksi must be a finite spacing greater than 0 (got 0)"},
      {"--deta -0.5", "--deta must be a finite spacing greater than 0 (got -0.5)"},
      {"--deta 1e999", "--deta must be a finite spacing greater than 0 (got inf)"},  // beyond the 8-byte range
      {"--dksi um", "--dksi must be a number (got um)"},
      {"--tolerancia 0", "--tolerancia must be a finite value greater than 0 (got 0)"},
      {"--max-iteracoes 0", "--max-iteracoes must be 1 or more (got 0)"},
      {"--n1 doze", "--n1 must be a whole number (got doze)"},
      {"--n1 12.5", "--n1 must be a whole number (got 12.5)"},
      {"--n1 4294967296", "--n1 must be a whole number (got 4294967296)"},  // beyond a 4-byte integer
      {"--saida ''", "calor2d-malha: --saida must not be empty"},
      // A base whose last part names a folder would give sub/.txt and
      // sub/_vert_fict.txt.
      {"--saida sub/", "calor2d-malha: --saida must end in the base name of the files, not in a folder (got sub/)"},
      {"--saida sub/.", "(got sub/.)"},
      {"--saida .", "(got .)"},
      {"--saida ..", "(got ..)"},
      {"--n2", "--n2"},               // no value
      {"--malha 3", "--malha"},       // no such option
      {"grade", "grade"},             // a stray argument
      // Too few sweeps for the elliptic grid: it says so and writes nothing.
      {"--tipo 2 --max-iteracoes 5", "stopped without converging after 5 sweeps", 1},
  };
  fs::create_directory("sub");
  for (const Caso& c : casos) {
    std::string erro;
    EXPECT_EQ(calor2d_malha(c.argumentos, erro), c.estado) << c.argumentos;
    EXPECT_EQ(erro.rfind("calor2d-malha: ", 0), 0u) << c.argumentos << ": " << erro;
    EXPECT_NE(erro.find(c.mensagem), std::string::npos) << c.argumentos << ": " << erro;
    EXPECT_EQ(std::count(erro.begin(), erro.end(), '\n'), 1) << c.argumentos << ": " << erro;
    EXPECT_FALSE(fs::exists("malha.txt") || fs::exists("malha_vert_fict.txt") || fs::exists("malha_cent_fict.txt"))
        << c.argumentos;
    EXPECT_TRUE(fs::is_empty("sub")) << c.argumentos;
    EXPECT_FALSE(fs::exists(".txt") || fs::exists("...txt") || fs::exists("../.txt")) << c.argumentos;
  }
}

// --help and --version answer on standard output and write no file.
TEST_F(Arquivos, ProgramaAjudaEVersao) {
  std::string erro;
  ASSERT_EQ(calor2d_malha("--help", erro), 0);
  const std::string ajuda = conteudo("saida.out");
  for (const char* opcao : {"--n1", "--n2", "--tipo", "--dksi", "--deta", "--tolerancia", "--max-iteracoes", "--saida",
                            "--version", "Example:"})
    EXPECT_NE(ajuda.find(opcao), std::string::npos) << opcao;
  EXPECT_NE(ajuda.find("--tipo 1|2=2"), std::string::npos) << ajuda;  // the default shown
  ASSERT_EQ(calor2d_malha("--version", erro), 0);
  EXPECT_EQ(teste::sem_cr(conteudo("saida.out")), "calor2d-malha " CALOR2D_VERSAO "\n");
  EXPECT_EQ(erro, "");
  EXPECT_FALSE(fs::exists("malha.txt"));
}

// A folded grid is never written: the earlier files stay as they were.
TEST_F(Arquivos, MalhaDobradaNaoEGravada) {
  Malha m = gerar(12, 4, 1);
  gravar_malha(m, "malha");
  const std::string antes = texto_cabecalho(m);
  const int P = numero_volume(m, 5, 3), ne = m.vert[P - 1][2], sw = m.vert[P - 1][0];
  std::swap(m.x[ne - 1], m.x[sw - 1]);
  std::swap(m.y[ne - 1], m.y[sw - 1]);
  EXPECT_NE(primeira_celula_dobrada(m), 0);
  try {
    gravar_malha(m, "malha");
    ADD_FAILURE() << "folded grid written";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("is folded"), std::string::npos) << e.what();
  }
  EXPECT_EQ(conteudo("malha.txt"), antes);
}

TEST_F(Arquivos, PastaInexistente) {
  try {
    gravar_malha(gerar(12, 4, 1), "nao/existe/malha");
    ADD_FAILURE() << "written";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot write nao/existe/malha.txt"), std::string::npos) << e.what();
  }
}

const fs::path exemplo = fs::path(CALOR2D_FIXTURES) / ".." / ".." / "examples";

// The example's mesh files are what calor2d-malha writes today.
TEST_F(Arquivos, ExemploFeitoPeloGerador) {
  std::string erro;
  ASSERT_EQ(calor2d_malha("--n1 24 --n2 8 --tipo 2 --saida malha", erro), 0) << erro;
  for (const char* nome : {"malha.txt", "malha_vert_fict.txt", "malha_cent_fict.txt"})
    EXPECT_EQ(conteudo(nome), conteudo(exemplo / nome)) << nome;
}

// calor2d runs the example to its end, and the example's sweeps are enough:
// four times as many leave the listing as it is, but for the line of itmax.
TEST_F(Arquivos, ExemploConvergido) {
  for (const auto& f : fs::directory_iterator(exemplo)) fs::copy(f.path(), f.path().filename());
  auto rodar = [] {
    EXPECT_EQ(teste::executar(teste::comando_calor2d(fs::current_path())), teste::saiu_com(0)) << conteudo("erro.out");
    std::vector<std::string> linhas;
    std::istringstream s(conteudo("resultados.txt"));
    for (std::string l; std::getline(s, l);) linhas.push_back(l);
    return linhas;
  };
  const auto dados = conteudo("dados_poisson.txt");
  const auto uma = rodar();
  ASSERT_GT(uma.size(), 2u);
  EXPECT_NE(uma[uma.size() - 1].find("2.701898230462340E-01"), std::string::npos) << uma.back();  // Tm_an
  const double Tm_num = std::stod(uma[uma.size() - 2]);
  EXPECT_NEAR(Tm_num, 0.2701898230462340, 0.005);
  const auto itmax = dados.find("\n10 ");
  ASSERT_NE(itmax, std::string::npos);
  std::ofstream("dados_poisson.txt", std::ios::binary) << dados.substr(0, itmax) + "\n40 " + dados.substr(itmax + 4);
  const auto quatro = rodar();
  ASSERT_EQ(quatro.size(), uma.size());
  int diferentes = 0;
  for (std::size_t k = 0; k < uma.size(); ++k)
    if (uma[k] != quatro[k]) {
      ++diferentes;
      EXPECT_NE(uma[k].find("= itmax"), std::string::npos) << uma[k] << " | " << quatro[k];
    }
  EXPECT_EQ(diferentes, 1);
}

// The COMSPEC stand-in opens the named file in $VISUAL, else $EDITOR (with
// its options), and does nothing without either.
TEST_F(Arquivos, InterpretadorDeComandos) {
#ifdef _WIN32
  GTEST_SKIP() << "tools/usuario/editor.sh stands in for the command interpreter on POSIX systems only";
#else
  const std::string shim = (fs::path(CALOR2D_FIXTURES) / ".." / ".." / "tools" / "usuario" / "editor.sh").string();
  std::ofstream("editor_falso.sh") << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done >>editado.out\n";
  fs::permissions("editor_falso.sh", fs::perms::owner_all);
  struct Caso {
    const char* ambiente;
    const char* comando;
    int estado;
    const char* editado;
  };
  const Caso casos[] = {
      {"VISUAL=./editor_falso.sh EDITOR=false", "notepad dados_poisson.txt", 0, "[dados_poisson.txt]\n"},
      {"VISUAL= EDITOR='./editor_falso.sh -w'", "notepad dados_poisson.txt", 0, "[-w]\n[dados_poisson.txt]\n"},
      // A listing name with a blank inside stays one argument.
      {"VISUAL=./editor_falso.sh", "notepad meus resultados.txt", 0, "[meus resultados.txt]\n"},
      // A name that holds cmd.exe's operators comes quoted; the quotes are
      // not part of it.
      {"VISUAL=./editor_falso.sh", "notepad \"P&D (1).txt\"", 0, "[P&D (1).txt]\n"},
      {"VISUAL= EDITOR=", "notepad resultados.txt", 0, ""},
      {"VISUAL=./editor_falso.sh", "dir", 1, ""},
  };
  for (const Caso& c : casos) {
    fs::remove("editado.out");
    const std::string cmd = std::string("env ") + c.ambiente + " '" + shim + "' /c '" + c.comando + "' 2>/dev/null";
    const int r = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(r) ? WEXITSTATUS(r) : -1, c.estado) << c.ambiente << " " << c.comando;
    EXPECT_EQ(conteudo("editado.out"), c.editado) << c.ambiente << " " << c.comando;
  }
#endif
}

// calor2d on the generated grids, solved until more sweeps change nothing:
// the area-weighted mean of |T - Ta| over the real volumes.
double erro_medio(int problema, int tipo, int N1, int N2) {
  Estado e;
  e.pi = pi;
  e.problema = problema;
  carregar_malha(gerar(N1, N2, tipo), e);
  alocar_campos(e);
  metricas(e);
  // calor2d's own metrics see every cell counter-clockwise.
  for (int j = 2; j <= e.N2f - 1; ++j)
    for (int i = 2; i <= e.N1f - 1; ++i) EXPECT_GT(e.Jp[i + (j - 1) * e.N1f], 0.0) << "volume (" << i << ", " << j << ")";
  zerar_sistema(e);
  montar_sistema(e);
  auto medio = [&e] {
    solucao_analitica(e);
    double soma = 0.0, area = 0.0;
    for (int j = 2; j <= e.N2f - 1; ++j)
      for (int i = 2; i <= e.N1f - 1; ++i) {
        const int P = i + (j - 1) * e.N1f;
        const double w = 1.0 / std::fabs(e.Jp[P]);
        soma += w * std::fabs(e.T[P] - e.Ta[P]);
        area += w;
      }
    return soma / area;
  };
  std::vector<double> antes(e.T.dados(), e.T.dados() + e.Ntf);
  for (int varreduras = 0; varreduras < 100000; varreduras += 50) {
    gauss_seidel(e.T, e.ap, e.ae, e.aw, e.an, e.as, e.ane, e.anw, e.ase, e.asw, e.bp, e.N1f, e.N2f, e.Ntf, 50);
    double mudanca = 0.0;
    for (int P = 1; P <= e.Ntf; ++P) mudanca = std::max(mudanca, std::fabs(e.T[P] - antes[P - 1]));
    std::copy(e.T.dados(), e.T.dados() + e.Ntf, antes.begin());
    if (mudanca < 1e-14) {
      // Converged: another 50 sweeps leave the measure as it is.
      const double E = medio();
      gauss_seidel(e.T, e.ap, e.ae, e.aw, e.an, e.as, e.ane, e.anw, e.ase, e.asw, e.bp, e.N1f, e.N2f, e.Ntf, 50);
      EXPECT_NEAR(medio(), E, 1e-13);
      return E;
    }
  }
  ADD_FAILURE() << "the solution did not settle";
  return 0.0;
}

// The error falls with refinement on both kinds of grid. On the elliptic
// grids it falls fast enough to tell a consistent scheme from a slip that
// only shows where the metrics vary from face to face: for problem 1 the
// observed order of the mean error from 24 x 8 to 48 x 16 (h halves) is
// 1.62, as calor2d-estudo reports, and a swapped sign of the cross terms
// in aw drops it to 1.31.
TEST(Calor2d, ErroCaiComORefinamento) {
  for (int problema : {1, 2})
    for (int tipo : {1, 2}) {
      SCOPED_TRACE("problem " + std::to_string(problema) + ", type " + std::to_string(tipo));
      const double e12 = erro_medio(problema, tipo, 12, 4), e24 = erro_medio(problema, tipo, 24, 8),
                   e48 = erro_medio(problema, tipo, 48, 16);
      EXPECT_LT(e24, e12);
      EXPECT_LT(e48, e24);
      if (problema == 1 && tipo == 2) {
        EXPECT_GT(std::log2(e24 / e48), 1.45);
      }
    }
}

}  // namespace
}  // namespace calor2d::malha
