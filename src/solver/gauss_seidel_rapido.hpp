#pragma once
// The Gauss-Seidel sweeps of gauss_seidel, scheduled to overlap: the same
// floating-point operations on the same operands in the same order for
// every update, so the same T bit for bit, in less time.
//
// Each update of the plain order reads every neighbour either as already
// updated in its own sweep s or as sweep s-1 left it. Reading the five
// passes, real row j of sweep s may run once
//   - sweep s has done its real row j-1 and the west and east cells of rows
//     j and j+1 (which it reads as new);
//   - sweep s-1 has finished row j+2: the west and east cells of row j+1 of
//     sweep s read row j+2 of sweep s-1 as old, and row j+1 itself as old;
// the south row of sweep s needs row 2 of sweep s-1 finished, the north row
// needs row N2f-1 of sweep s-1 finished and must be in place before the west
// and east cells of row N2f-1 of sweep s. So the sweeps of a group can move
// up the grid together, each three rows behind the one before it: the real
// rows at one step are then independent chains of updates whose divisions
// overlap, and every row is brought from memory once for the whole group.
// Groups of sweeps follow each other the same way, on one thread or on
// several.

#include <cstdint>

#include "variaveis/campo.hpp"

namespace calor2d {

// How the fast sweeps run.
struct MotorRapido {
  int threads = 1;          // threads taking the groups of sweeps in turn (each block
                            // runs on all of them or on one, whichever was faster)
  int em_voo = 6;           // sweeps of one group, three rows apart
  std::int64_t bloco = 0;   // sweeps between two looks at the FP flags; 0 = by grid size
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
