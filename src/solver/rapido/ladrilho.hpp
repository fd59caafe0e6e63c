#pragma once
// Tiles: the updates of a group of sweeps cut into bands of the slant
//   f = i + 2j + 4s
// of each update (README.md in this folder: along every dependency of the
// plain order f never decreases), and the kernel that runs the group's
// pipeline over the updates of one tile, in the instruction set chosen at
// run time.

#include <cstdint>

#include "solver/gauss_seidel_rapido.hpp"
#include "solver/rapido/espaco.hpp"

namespace calor2d::rapido::inline CALOR2D_VARIANTE {

// Integer divisions rounded down and up, for numerators of either sign.
inline std::int64_t dividir_abaixo(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline std::int64_t dividir_acima(std::int64_t a, std::int64_t b) { return -dividir_abaixo(-a, b); }

// f grows by one a column, by the lag between lanes a row (the lanes of a
// vector share one f) and by two rows a sweep: a west cell of sweep s sits
// between the real volume two rows up in sweep s-1 and the one below it in
// sweep s (f_oeste).
inline constexpr std::int64_t f_por_linha = defasagem;
inline constexpr std::int64_t f_por_varredura = 2 * f_por_linha;
inline constexpr std::int64_t f_por_quad = f_por_linha * lanes;

// f of the update of real volume (i, j) in sweep s (counted from the start
// of the block), and of vector (b, x), all of whose lanes have that f.
constexpr std::int64_t f_real(std::int64_t i, std::int64_t j, std::int64_t s) {
  return i + f_por_linha * j + f_por_varredura * s;
}
constexpr std::int64_t f_vetor(std::int64_t b, std::int64_t x, std::int64_t s) {
  return f_real(coluna(x, 0), linha(b, 0), s);
}
// f of the ring updates: each that of a real volume it reads, so that it is
// at least that of each update it reads as new and at most that of each it
// reads as old one sweep later.
//   west (1, j):    that of (2, j-1) in sweep s; (2, j+1) of s-1 has the same;
//   east (N1f, j):  that of (N1f-1, j-1) in sweep s; (N1f-1, j+1) of s-1 too;
//   south (i, 1):   that of (i+1, 2) in sweep s-1;
//   north (i, N2f): that of (i+1, J) in sweep s-1.
constexpr std::int64_t f_oeste(std::int64_t j, std::int64_t s) { return f_real(2, j - 1, s); }
inline std::int64_t f_leste(const Geometria& g, std::int64_t j, std::int64_t s) { return f_real(g.n1f - 1, j - 1, s); }
constexpr std::int64_t f_sul(std::int64_t i, std::int64_t s) { return f_real(i + 1, 2, s - 1); }
inline std::int64_t f_norte(const Geometria& g, std::int64_t i, std::int64_t s) { return f_real(i + 1, g.J, s - 1); }

// A tile: the updates with f in [de, ate).
struct Faixa {
  std::int64_t de, ate;
  bool tem(std::int64_t f) const { return f >= de && f < ate; }
};

// The f of every update of quad b in sweep s and of the ring volumes
// updated for it lie in this band: f_por_quad a quad up from the f of the
// south row's first volume (the least of quad 0, a bound below for the
// others), up to that of the quad's last position (which the east cell of
// its last ring row shares).
inline Faixa f_do_quad(const Geometria& g, std::int64_t b, std::int64_t s) {
  return {f_sul(2, s) + f_por_quad * b, f_vetor(b, g.ultima_posicao(), s) + 1};
}

// Every access to the place of vector (b, x) in sweep s comes from an
// update whose f lies in [F - acesso_antes, F + acesso_depois], F its f:
// the vectors that read it have f from F-3 to F+3 (up to three positions
// away in its quad, or in the quads below and above), and the ring volumes
// it may hold have f F-1 (west, south), F-3 (east) and F-5 (north: that of
// (i+1, J) in the sweep before). The next sweep's accesses start at
// F + f_por_varredura - acesso_antes: the two overlap by `sobreposicao`.
inline constexpr std::int64_t acesso_antes = f_por_varredura + f_por_linha - 1;
inline constexpr std::int64_t acesso_depois = defasagem + 1;
inline constexpr std::int64_t sobreposicao = acesso_depois - (f_por_varredura - acesso_antes);

// Quads between consecutive sweeps of a group: with one, a quad would read
// the row above it while the sweep before is updating it (README.md).
inline constexpr Indice quads_entre_varreduras = 2;

// The updates of one tile in a group of `tamanho` sweeps, the first being
// sweep s0 of the block.
using Ladrilho = void (*)(const Contexto&, std::int64_t s0, int tamanho, Faixa faixa);

// The tile kernel for the widest instruction set the processor has, up to
// the one asked for (instrucoes_do_processador).
Ladrilho ladrilho_para(Instrucoes pedidas);

// Largest group of sweeps in flight.
inline constexpr int max_em_voo = 16;

}  // namespace calor2d::rapido::inline CALOR2D_VARIANTE
