#pragma once
// The Gauss-Seidel sweeps of gauss_seidel, scheduled to overlap: the same
// floating-point operations on the same operands in the same order for
// every update, so the same T bit for bit, in less time.
//
// Each update of the plain order reads every neighbour either as already
// updated in its own sweep s ("new": SW, S, SE, W, and every ring volume) or
// as sweep s-1 left it ("old": E, N, NW, NE). Any order of the updates in
// which each one comes after those it reads as new and before those that
// read it as old gives the same operands, hence the same results.
//
// Vector lanes. Four consecutive real rows of one sweep are updated
// together, each two columns behind the row below it: (i, j), (i-2, j+1),
// (i-4, j+2), (i-6, j+3). Row j+1 at column i-2 then reads its south-east
// neighbour (i-1, j), computed one step before, and row j reads its
// north-west, north and north-east neighbours on row j+1 before they are
// overwritten. The four rows are the four lanes of one vector of doubles:
// T is stored by such skewed groups of four rows ("quads"), so every update
// of a quad is one vector operation per term, each lane performing exactly
// the plain operations of its volume.
//
// Sweeps in flight. A group of sweeps moves up the grid together, each two
// quads behind the one before it; the ring volumes a quad reads as new are
// updated, in the plain formulas, just before it. The quads of one step are
// independent chains of vector updates whose divisions overlap, and a quad's
// coefficients come from memory once for the whole group.
//
// Tiles. The updates of a group are cut into tiles by
//   f = i + 2j + 4s
// (with its own value for each ring volume, below): along every dependency
// f never decreases, so tiles done in increasing order of f, each tile
// running the group's pipeline over its own updates, keep every operand.
// A tile is a band slanted two columns per row and four per sweep, narrow
// enough for its working set to stay in the core's own cache on wide grids.
// The four lanes of a vector share one f, so tiles never split a vector.
// Tile p of group g+1 needs only tiles up to p of group g: groups go to the
// threads in turn, each thread one tile behind the thread of the group
// before it.

#include <cstdint>

#include "variaveis/campo.hpp"

namespace calor2d {

// How the fast sweeps run.
struct MotorRapido {
  int threads = 1;         // threads taking the groups of sweeps in turn (each block
                           // runs on all of them or on one, whichever was faster)
  int em_voo = 6;          // sweeps of one group, 1 to 16
  std::int64_t bloco = 0;  // sweeps between two looks at the FP flags; 0 = by grid size
  int largura = 0;         // tile width, in steps of f; 0 = one tile for the whole grid
  bool avx2 = true;        // 256-bit vectors where the processor has AVX2 (false: the
                           // same engine in the base instruction set)
};

// The engine for `varreduras` sweeps of a grid of N1f x N2f volumes with
// `threads` threads at hand: false when the plain sweep is the faster one.
bool escolher_motor(int N1f, int N2f, std::int64_t varreduras, int threads, MotorRapido& motor);

// Sweeps of a whole solution: itmax calls of itsolver sweeps, in 64 bits;
// 0 when either count is 0 or less.
std::int64_t total_de_varreduras(int itmax, int itsolver);

// `varreduras` sweeps of gauss_seidel (the arguments are those of
// gauss_seidel but the count), by the engine chosen for the grid and the
// threads of the process.
void gauss_seidel_varreduras(Campo& T, const Campo& ap, const Campo& ae, const Campo& aw, const Campo& an,
                             const Campo& as, const Campo& ane, const Campo& anw, const Campo& ase,
                             const Campo& asw, const Campo& bp, int N1f, int N2f, int Ntf,
                             std::int64_t varreduras);

// The same with a given engine. The plain sweep runs instead when the ring
// of fictitious volumes is not that of the discretisation or the workspace
// cannot be had; a floating-point exception ends the run with the report the
// plain order gives.
void gauss_seidel_rapido(Campo& T, const Campo& ap, const Campo& ae, const Campo& aw, const Campo& an,
                         const Campo& as, const Campo& ane, const Campo& anw, const Campo& ase,
                         const Campo& asw, const Campo& bp, int N1f, int N2f, int Ntf, std::int64_t varreduras,
                         const MotorRapido& motor);

}  // namespace calor2d
