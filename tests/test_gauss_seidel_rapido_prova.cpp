// The facts the fast engine's bit-identity rests on (src/solver/rapido/
// README.md), each held on its own: the table of terms of every pass is the
// plain sweep's sum, term for term and in its order; along every dependency
// of the plain order the slant f of the tiles never decreases, and the
// lanes of a quad meet each neighbour before or after its update as the
// plain order does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "malha_teste.hpp"
#include "solver/gauss_seidel.hpp"
#include "solver/rapido/ladrilho.hpp"
#include "solver/rapido/passagens.hpp"

namespace calor2d {
namespace {

using rapido::Coeficiente;
using rapido::Termo;

// The five passes of a sweep in their order, each with its table and one
// of its volumes on a grid of 4 x 3 real volumes (N1f = 6, N2f = 5).
struct Passagem {
  const char* nome;
  std::vector<Termo> termos;
  int i, j;
};
const Passagem passagens[] = {
    {"south row", {rapido::termos_sul.begin(), rapido::termos_sul.end()}, 3, 1},
    {"north row", {rapido::termos_norte.begin(), rapido::termos_norte.end()}, 3, 5},
    {"west column", {rapido::termos_oeste.begin(), rapido::termos_oeste.end()}, 1, 3},
    {"east column", {rapido::termos_leste.begin(), rapido::termos_leste.end()}, 6, 3},
    {"real volumes", {rapido::termos_reais.begin(), rapido::termos_reais.end()}, 3, 3},
};

const Coeficiente coeficientes[] = {Coeficiente::ae,  Coeficiente::aw,  Coeficiente::an,  Coeficiente::as,
                                    Coeficiente::ane, Coeficiente::anw, Coeficiente::ase, Coeficiente::asw};

// The array of coefficient c of the state, to be written.
Campo& campo(Estado& e, Coeficiente c) { return const_cast<Campo&>(rapido::coeficiente(sistema_discreto(e), c)); }

// T(P) after one plain sweep of a system in which every volume but P and
// the corners keeps its T = valor(Q) (ap 1, bp its value, no neighbour), so
// that P reads valor(Q) of every neighbour, new or old; P has ap 1 and the
// coefficients and bp that `sonda` sets.
template <typename Valor, typename Sonda>
double apos_uma_varredura(const Passagem& p, Valor valor, Sonda sonda) {
  Estado e = teste::malha_cartesiana(4, 3, 0.25, 0.25);
  const long long P = teste::volume(e, p.i, p.j);
  for (long long Q = 1; Q <= e.Ntf; ++Q) {
    e.T[Q] = valor(Q);
    const long long i = (Q - 1) % e.N1f + 1, j = (Q - 1) / e.N1f + 1;
    const bool canto = (i == 1 || i == e.N1f) && (j == 1 || j == e.N2f);
    if (canto) continue;
    e.ap[Q] = 1.0;
    e.bp[Q] = Q == P ? 0.0 : valor(Q);
  }
  sonda(e, P);
  gauss_seidel(e.T, e.ap, e.ae, e.aw, e.an, e.as, e.ane, e.anw, e.ase, e.asw, e.bp, e.N1f, e.N2f, e.Ntf, 1);
  return e.T[P];
}

// Each coefficient of a table multiplies, in the plain sweep, the
// neighbour the table names, and no other coefficient enters the pass:
// with one coefficient 1 and the rest 0, T(P) is the value of that
// neighbour (each volume's own number), or 0.
TEST(ProvaDoMotor, CadaTermoDaTabelaEOdaVarreduraSimples) {
  for (const Passagem& p : passagens) {
    for (const Coeficiente c : coeficientes) {
      long long esperado = 0;
      for (const Termo& t : p.termos)
        if (t.a == c) esperado = (p.i + t.di) + (p.j + t.dj - 1) * 6LL;
      const double T = apos_uma_varredura(
          p, [](long long Q) { return static_cast<double>(Q); }, [&](Estado& e, long long P) { campo(e, c)[P] = 1.0; });
      EXPECT_EQ(T, static_cast<double>(esperado)) << p.nome << ", coefficient " << static_cast<int>(c);
    }
  }
}

// The sum of each pass is formed in the order of its table, bp last: with
// every neighbour 1, the terms u and w at 2^60 and -2^60 and the term z at
// 1, the sum from left to right is 1 when z comes after both (2^60 + 1
// rounds to 2^60), and 0 otherwise. Over every ordered triple this fixes
// the place of every term but the first two, which commute.
TEST(ProvaDoMotor, CadaPassagemSomaNaOrdemDaTabela) {
  constexpr double grande = 1152921504606846976.0;  // 2^60
  for (const Passagem& p : passagens) {
    const int n = static_cast<int>(p.termos.size()) + 1;  // the terms, then bp
    const auto por = [&](Estado& e, long long P, int lugar, double v) {
      if (lugar == n - 1)
        e.bp[P] = v;
      else
        campo(e, p.termos[static_cast<std::size_t>(lugar)].a)[P] = v;
    };
    for (int u = 0; u < n; ++u)
      for (int w = 0; w < n; ++w)
        for (int z = 0; z < n; ++z) {
          if (u == w || w == z || u == z) continue;
          const double T = apos_uma_varredura(
              p, [](long long) { return 1.0; },
              [&](Estado& e, long long P) {
                por(e, P, u, grande);
                por(e, P, w, -grande);
                por(e, P, z, 1.0);
              });
          EXPECT_EQ(T, z > u && z > w ? 1.0 : 0.0) << p.nome << ", terms " << u << ", " << w << ", " << z;
        }
  }
}

// Every update (i, j) of the plain order and every neighbour it reads, on
// grids of several shapes: the pass of each, its place in the plain order,
// whether the neighbour is read as new.
enum class Tipo { sul, norte, oeste, leste, real };
struct Atualizacao {
  Tipo tipo;
  long long i, j;
};

Atualizacao atualizacao(int N1f, int N2f, long long i, long long j) {
  const Tipo t = j == 1     ? Tipo::sul
                 : j == N2f ? Tipo::norte
                 : i == 1   ? Tipo::oeste
                 : i == N1f ? Tipo::leste
                            : Tipo::real;
  return {t, i, j};
}

// Before in the plain order: by pass, then by volume number.
bool antes(int N1f, const Atualizacao& a, const Atualizacao& b) {
  if (a.tipo != b.tipo) return a.tipo < b.tipo;
  return a.i + (a.j - 1) * N1f < b.i + (b.j - 1) * N1f;
}

const std::vector<Termo>& termos_de(Tipo t) { return passagens[static_cast<int>(t)].termos; }

std::int64_t f(const rapido::Geometria& g, const Atualizacao& a, std::int64_t s) {
  switch (a.tipo) {
    case Tipo::sul:
      return rapido::f_sul(a.i, s);
    case Tipo::norte:
      return rapido::f_norte(g, a.i, s);
    case Tipo::oeste:
      return rapido::f_oeste(a.j, s);
    case Tipo::leste:
      return rapido::f_leste(g, a.j, s);
    case Tipo::real:
      break;
  }
  return rapido::f_real(a.i, a.j, s);
}

// The place of a real volume's update among the vectors of its sweep: the
// quads in turn, each east through its positions.
struct Lugar {
  rapido::Indice b, x;
  bool operator<(const Lugar& o) const { return b != o.b ? b < o.b : x < o.x; }
};
Lugar lugar(const Atualizacao& a) {
  return {rapido::quad_da_linha(a.j), rapido::posicao(a.i, rapido::lane_da_linha(a.j))};
}

// Tiles run in increasing f: an update's f is at least that of each update
// it reads as new and at most that of each it reads as old one sweep later
// (and at least that of the sweep before). Lanes: every real volume a vector
// reads as new has a place before the vector's, and every one it reads as
// old a place after it. Shapes: a quad of one to four (or eight) real rows
// at the top, one real row or column, square and wide grids. The test is
// built once for each lane count of the engine.
TEST(ProvaDoMotor, InclinacaoELanesRespeitamCadaDependencia) {
  const int formas[][2] = {{1, 1},  {1, 7},   {7, 1},   {5, 4},   {6, 5},  {7, 6},
                           {9, 7},  {13, 14}, {20, 9},  {20, 10}, {31, 11}, {18, 16}};
  for (const auto& forma : formas) {
    const int N1f = forma[0] + 2, N2f = forma[1] + 2;
    const rapido::Geometria g(N1f, N2f);
    const std::int64_t s = 1;
    for (long long j = 1; j <= N2f; ++j)
      for (long long i = 1; i <= N1f; ++i) {
        const bool canto = (i == 1 || i == N1f) && (j == 1 || j == N2f);
        if (canto) continue;
        const Atualizacao u = atualizacao(N1f, N2f, i, j);
        for (const Termo& t : termos_de(u.tipo)) {
          const long long vi = i + t.di, vj = j + t.dj;
          if ((vi == 1 || vi == N1f) && (vj == 1 || vj == N2f)) continue;  // a corner is never written
          const Atualizacao v = atualizacao(N1f, N2f, vi, vj);
          const bool nova = antes(N1f, v, u);
          const std::string caso = std::to_string(forma[0]) + " x " + std::to_string(forma[1]) + ": (" +
                                   std::to_string(i) + ", " + std::to_string(j) + ") reads (" + std::to_string(vi) +
                                   ", " + std::to_string(vj) + ")" + (nova ? " as new" : " as old");
          if (nova) {
            EXPECT_LE(f(g, v, s), f(g, u, s)) << caso;
          } else {
            EXPECT_LE(f(g, v, s - 1), f(g, u, s)) << caso;
            EXPECT_LE(f(g, u, s), f(g, v, s)) << caso;
          }
          if (u.tipo == Tipo::real && v.tipo == Tipo::real) {
            EXPECT_TRUE(nova ? lugar(v) < lugar(u) : lugar(u) < lugar(v)) << caso;
          }
        }
      }
  }
}

}  // namespace
}  // namespace calor2d
