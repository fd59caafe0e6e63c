#pragma once
// The Gauss-Seidel sweeps of gauss_seidel, scheduled to overlap: the same
// floating-point operations on the same operands in the same order for
// every update, so the same T bit for bit, in less time. The engine lives
// in rapido/; rapido/README.md is its proof map: each mechanism, what it
// must keep, why it does and which test holds it.

#include <cstdint>

#include "solver/sistema_discreto.hpp"

namespace calor2d {

// The vector instructions of the engine, each set holding the one before:
// the base set of the build (two 128-bit halves per vector of four lanes on
// x86-64), AVX2 (one 256-bit vector), AVX-512 (the same vector with 32
// registers, or eight lanes in one 512-bit vector).
enum class Instrucoes { base, avx2, avx512 };

// How the fast sweeps run.
struct MotorRapido {
  int threads = 1;         // threads taking the groups of sweeps in turn (each block
                           // runs on all of them or on one, whichever was faster)
  int em_voo = 6;          // sweeps of one group, 1 to 16
  std::int64_t bloco = 0;  // sweeps between two looks at the FP flags; 0 = by grid size
  int largura = 0;         // tile width, in steps of f; 0 = one tile for the whole grid
  Instrucoes instrucoes = Instrucoes::avx512;  // the widest set the processor has, up to this one
  int lanes = 4;  // lanes of a vector: 4, or 8 in one 512-bit vector where the set chosen is AVX-512
};

// The widest instruction set the processor (and its system) supports, up
// to `pedidas`.
Instrucoes instrucoes_do_processador(Instrucoes pedidas);

// The engine for `varreduras` sweeps of a grid of N1f x N2f volumes with
// `threads` threads at hand: false when the plain sweep is the faster one.
bool escolher_motor(int N1f, int N2f, std::int64_t varreduras, int threads, MotorRapido& motor);

// Sweeps of a whole solution: itmax calls of itsolver sweeps, in 64 bits;
// 0 when either count is 0 or less.
std::int64_t total_de_varreduras(int itmax, int itsolver);

// `varreduras` sweeps of gauss_seidel over the system, by the engine chosen
// for the grid and the threads of the process, or in the plain order where
// the run's environment asks for it (servicos/threads.hpp), which may also
// ask that the sweeps that ran be named on standard error.
void gauss_seidel_varreduras(const SistemaDiscreto& sistema, std::int64_t varreduras);

// The same with a given engine. The plain sweep runs instead (and the result
// is false) when the ring of fictitious volumes is not that of the
// discretisation or the workspace cannot be had; a floating-point exception
// ends the run with the report the plain order gives.
bool gauss_seidel_rapido(const SistemaDiscreto& sistema, std::int64_t varreduras, const MotorRapido& motor);

}  // namespace calor2d
