#pragma once
// The workspace of a solution: its layout (the quads, the positions of the
// skewed lanes, the one function from which every neighbour offset comes),
// the field T stored by quads, the packed records of the coefficients, the
// lane masks and the records of the ring, allocated once and filled from the
// discrete system. README.md in this folder says why the layout keeps the
// plain order's operands.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "solver/rapido/passagens.hpp"
#include "solver/rapido/vetor.hpp"
#include "solver/sistema_discreto.hpp"

namespace calor2d::rapido::inline CALOR2D_VARIANTE {

// Columns each lane lags behind the lane below it: the least lag that has a
// vector read its south-east neighbour as new and its north-west one as old.
inline constexpr Indice defasagem = 2;
// Positions from a vector to the one a quad up that has the same f (a quad
// row of the same sweep, lanes rows further on).
inline constexpr Indice posicoes_por_quad = defasagem * lanes;

// Bytes of a line of the cache.
inline constexpr std::size_t linha_de_cache = 64;

// Vector (b + db, x + dx) seen from vector (b, x).
struct Origem {
  Indice db, dx;
};

// The layout. Real rows 2 .. N2f-1 form quads of four, quad b holding rows
// 2+4b .. 5+4b (lane m = row 2+4b+m); the rows of T below and above, the
// south and north rings among them, continue the same numbering (row 1 is
// lane 3 of quad -1). Volume (i, j) of lane m sits at position x = i + 2m
// of its quad. A quad row of T holds every position any update reads; the
// records, masks and updates cover the positions where some lane holds a
// real volume.

// Row of lane m of quad b.
constexpr Indice linha(Indice b, Indice m) { return 2 + lanes * b + m; }
// Quad and lane of row j >= 1, counted from lane 0 of quad -1 so as to
// divide whole numbers (unsigned: a shift and a mask).
constexpr Indice quad_da_linha(Indice j) {
  return static_cast<Indice>(static_cast<std::size_t>(j - linha(-1, 0)) / static_cast<std::size_t>(lanes)) - 1;
}
constexpr Indice lane_da_linha(Indice j) {
  return static_cast<Indice>(static_cast<std::size_t>(j - linha(-1, 0)) % static_cast<std::size_t>(lanes));
}
// Column of lane m at position x, and position of column i in lane m.
constexpr Indice coluna(Indice x, Indice m) { return x - defasagem * m; }
constexpr Indice posicao(Indice i, Indice m) { return i + defasagem * m; }

// Where lane m of vector (b, x) finds its neighbour (i + di, j + dj): in
// lane m + dj of the vector na_quad(di, dj) of the same quad, and, for the
// lane that steps out of the quad (lane 0 going south, the top lane going
// north), in the next lane round of the vector na_vizinha(di, dj), a quad
// down or up.
constexpr Origem na_quad(int di, int dj) { return {0, di + defasagem * dj}; }
constexpr Origem na_vizinha(int di, int dj) { return {dj, di + defasagem * dj - posicoes_por_quad * dj}; }
// Doubles of T from vector (b, x) to vector (b + o.db, x + o.dx), when a
// quad row of T has `doubles_por_quad`: the one offset of every neighbour.
constexpr Indice deslocamento(Origem o, Indice doubles_por_quad) { return o.db * doubles_por_quad + o.dx * lanes; }
// How far from its position a vector reads: na_vizinha(+-1, -+1).
inline constexpr Indice alcance = 1 + posicoes_por_quad - defasagem;
static_assert(na_vizinha(1, -1).dx == alcance && na_vizinha(-1, 1).dx == -alcance);

// The first position where some lane holds a real volume (column 2 in
// lane 0), the first where every lane does (column 2 in the top lane), and
// the first position of a quad row of T.
inline constexpr Indice primeira_posicao = posicao(2, 0);
inline constexpr Indice primeira_cheia = posicao(2, lanes - 1);
inline constexpr Indice primeira_posicao_T = primeira_posicao - alcance;

// The rows whose west and east cells are updated in the step of quad b,
// just before it: up to the row above the quad, whose cells its top lane
// reads as new (from row 2, the first real row, for quad 0).
constexpr Indice primeira_linha_do_anel(Indice b) { return b == 0 ? linha(0, 0) : linha(b, 1); }

// The layout of a grid.
struct Geometria {
  Indice n1f = 0, n2f = 0;
  Indice J = 0;   // last real row, N2f-1
  Indice nQ = 0;  // quads of real rows
  Indice LQ = 0;  // vectors from one quad row of T to the next
  Indice NX = 0;  // positions of a quad with a real lane
  // The quad in whose step the west and east cells of row J are updated:
  // they read the north row as new, so the north row comes before them. It
  // needs all of row J of the sweep before, which is done a step earlier
  // when row J is not lane 0 of its quad: the north row can then be brought
  // in during the step before (ladrilho.cpp).
  Indice quad_norte = 0;
  bool norte_adiantado = false;

  explicit Geometria(Indice N1f = 3, Indice N2f = 3);

  // The last position where some lane holds a real volume (column N1f-1 in
  // the top lane), and the last where every lane does (column N1f-1 in
  // lane 0).
  Indice ultima_posicao() const { return posicao(n1f - 1, lanes - 1); }
  Indice ultima_cheia() const { return posicao(n1f - 1, 0); }
  Indice ultima_linha_do_anel(Indice b) const { return std::min(linha(b + 1, 0), J); }

  // Doubles of a quad row of T, and from vector (b, x) to vector
  // (b + o.db, x + o.dx).
  Indice doubles_por_quad() const { return LQ * lanes; }
  Indice deslocamento(Origem o) const { return rapido::deslocamento(o, doubles_por_quad()); }
  // Offset in T of vector (b, x), b from -1 to nQ.
  Indice vetor(Indice b, Indice x) const { return ((b + 1) * LQ + x - primeira_posicao_T) * lanes; }
  // Offset in T of volume (i, j), j >= 1.
  Indice celula(Indice i, Indice j) const {
    const Indice m = lane_da_linha(j);
    return vetor(quad_da_linha(j), posicao(i, m)) + m;
  }
  // Number of the record (and of the lane mask) of vector (b, x).
  Indice registro(Indice b, Indice x) const { return b * NX + x - primeira_posicao; }

  // Doubles of T: the quads -1 .. nQ.
  Indice doubles_T() const { return (nQ + 2) * LQ * lanes; }
};

// A vector's record: the coefficients of its lanes (README.md).
using RegistroReal = Registro<termos_reais.size(), lanes>;
// A ring volume's record, one 64-byte line.
using RegistroAnel = Registro<termos_do_anel, 1, 8>;

// A pass over the ring as the engine runs it: the records of its volumes,
// in the order of the pass, and the offsets in T of their neighbours in the
// order of the pass's terms, for a volume in each lane (the same for every
// volume of that lane).
struct Anel {
  const double* reg;
  std::array<std::array<Indice, termos_do_anel>, lanes> desloc;
};

// What every thread of a solution reads: the layout, the workspace, the
// ring passes.
struct Contexto {
  Geometria g;
  double* T;
  const double* reg;
  const std::int64_t* mascara_x;  // lanes of each position with a real column
  const std::int64_t* mascara_q;  // lanes of each quad with a real row
  Anel sul, norte, oeste, leste;
};

// The memory of a solution, allocated once.
struct Espaco {
  Geometria g;
  std::unique_ptr<double[]> memoria;
  double* T = nullptr;
  double* copia = nullptr;           // T at the start of the current block
  double* reg = nullptr;             // records of the real volumes, by quad and position
  std::int64_t* mascaras = nullptr;  // lanes by position (NX of them), then by quad (nQ)
  double* anel = nullptr;            // south row, north row (N1f-2 each), west, east column (N2f-2 each)

  // False when the memory cannot be had or would push the run into swapping.
  bool obter(Indice n1f, Indice n2f);
};

// Fills the workspace from the system: T by quads, the records, the masks
// and the ring passes.
Contexto preparar(const SistemaDiscreto& sistema, Espaco& e);
// T of the system from the workspace.
void devolver(const Espaco& e, Campo& T);

}  // namespace calor2d::rapido::inline CALOR2D_VARIANTE
