#pragma once
// The discrete system of a run solved as one linear system: directly by
// sparse LU, iteratively where the LU would not fit in memory, or by PETSc
// across processes (paralelo.hpp); the choice a command line makes between
// them and the names of the steps a progress line shows.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "variaveis/estado.hpp"

namespace calor2d::analise {

// How the system was solved.
enum class Metodo {
  lu,          // sparse LU (Eigen's SparseLU, unknowns in nested-dissection order)
  iterativo,   // BiCGSTAB with an incomplete LU preconditioner (Eigen)
  multigrade,  // PETSc: a Krylov method preconditioned by algebraic multigrid, over every process
};

// Which solution the user asked for.
enum class Escolha {
  automatica,  // the sparse LU up to limiar_multigrade unknowns, PETSc above (where this build has it)
  lu,          // the sparse LU (BiCGSTAB where it would not fit in memory)
  petsc,       // PETSc whatever the size
};

// The relative residual |b - A*T| / |b| the iterative solution must reach.
inline constexpr double tolerancia_iterativa = 1e-14;

// The relative residual PETSc's solution must reach. The reference must be
// exact to within 1e-3 of the bar calor2d-campo judges a run against, 1 % of
// the discretisation error (max); that error falls at order 1, so the bar
// halves with each refinement: 1.3e-6 on a 1024 x 512 type 1 grid (problem
// 2), 3.4e-7 on 4096 x 2048. The error an iterative solution leaves is
// A^-1 times its residual. Once the multigrid cycles have damped its rough
// part, what is left is smooth, where A^-1 is largest (1/lambda_min of a
// Laplacian grows as h^-2), so the same relative residual leaves a larger
// error on a finer grid: against the LU's solution, max error / relative
// residual measured 2 on 256 x 128, 33 on 512 x 256 and 168 on 1024 x 512,
// close to a factor 4.5 a refinement, which gives about 3400 on 4096 x 2048.
// A relative residual of 1e-14 then leaves an error of 3.4e-11 there, 1e-4
// of the bar; 1e-12 would leave 1e-2 of it. 1e-14 is also about the least a
// residual computed in double precision shows on these grids (the LU's own
// is 2e-15 to 3e-15). The solutions of problem 1 and 2 on grids fine enough
// for PETSc have their bar well above round-off; a problem without an
// analytical field has b = 0 and the solution 0.0 exactly.
inline constexpr double tolerancia_multigrade = 1e-14;

// Unknowns from which the automatic choice takes PETSc. PETSc's solve alone
// is faster than the LU's from some 30 000 unknowns (bench_grandes), but a
// program started without mpirun first spends about a second starting MPI;
// with that second the LU is faster up to about 250 000 unknowns (2.5 s
// against 1.8 + 1 s on 724 x 362), and its memory is no concern there.
inline constexpr long long limiar_multigrade = 250000;

// The steps of a solution that take long, as a progress line names them.
enum class FaseSolucao {
  montagem,    // the matrix assembled
  fatoracao,   // the sparse LU factorised
  preparacao,  // an iterative method's preconditioner built (the multigrid hierarchy)
  iteracoes,   // the Krylov iterations (counted)
};

// The phase on a progress line: "assembling", "factorising (sparse LU)",
// "setting up the preconditioner", "iterating"; the count after it is
// the iteration (contagem_da_fase).
const char* texto_da_fase(FaseSolucao f);
inline constexpr const char* contagem_da_fase = "iteration";

struct OpcoesSolucao {
  bool iterativa = false;     // iterative even when the LU would fit in memory
  std::uint64_t memoria = 0;  // bytes the machine can give; 0: as the system says
  Escolha escolha = Escolha::automatica;
  std::function<void(FaseSolucao)> fase = {};    // told as each step starts (rank 0)
  std::function<void(long long)> iteracao = {};  // told the number of each Krylov iteration (rank 0)
};

struct Solucao {
  Metodo metodo = Metodo::lu;
  long long incognitas = 0;
  double residuo_relativo = 0.0;  // |b - A*T| / |b| of the T found, 2-norms (0 when b = 0 and T = 0)
  double tolerancia = 0.0;        // the relative residual an iterative method had to reach; 0 for the LU
  bool convergiu = true;          // the relative residual is within the tolerance (the LU: always)
  long long iteracoes = 0;        // iterative: Krylov iterations
  bool memoria_insuficiente = false;  // the iterative solution was chosen because the LU would not fit
  std::string krylov, precondicionador;  // multigrade: as PETSc names them ("bcgs", "hypre BoomerAMG")
  int processos = 1;                     // multigrade: processes the system was spread over
};

// The choice a command line names: "auto", "lu" or "petsc" (the last in a
// build with PETSc only); nothing for another text.
std::optional<Escolha> ler_escolha(std::string_view texto);
// What ler_escolha accepts, for the refusal of another text: "must be auto,
// lu or petsc".
std::string escolhas_aceitas();
// The option's help: what each choice does.
std::string ajuda_da_escolha();

// The method for people: "sparse LU", "BiCGSTAB", "PETSc bcgs with hypre
// BoomerAMG".
std::string nome_do_metodo(const Solucao& s);

// Bytes the sparse LU of the system of n unknowns is expected to take:
// measured on the generator's grids, about 100*n*log2(n), taken with a
// margin.
std::uint64_t memoria_lu(long long incognitas);

// The equations of the Gauss-Seidel sweeps,
//   ap*T(P) - ae*T(E) - aw*T(W) - ... - asw*T(SW) = bp,
// over every volume but the four corners, solved as one linear system; T
// gets the solution and the corners 0.0, which is what they hold in a run.
// As o.escolha asks: by PETSc (paralelo.hpp), or by sparse LU when it fits
// in memory, otherwise (or when asked) by BiCGSTAB; an iterative method
// must reach its tolerance and says whether it did. Rank 0 only. Throws
// std::runtime_error when the LU finds the matrix singular or PETSc fails.
Solucao resolver_sistema(Estado& e, const OpcoesSolucao& o = {});

}  // namespace calor2d::analise
