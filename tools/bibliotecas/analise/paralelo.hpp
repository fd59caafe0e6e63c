#pragma once
// The scalable solution of the discrete system: a Krylov method
// preconditioned by algebraic multigrid, from PETSc, over one process or
// many under mpirun. Builds without PETSc (the Windows build, a machine
// without libpetsc-real-dev) have the same interface with nothing behind it:
// petsc_disponivel() says false and the sparse LU does all the work.
//
// Under mpirun every process runs the same program. Rank 0 runs it as one
// process would: it reads the files, builds the discrete system with
// calor2d's own steps, and writes the outputs. The others only take part in
// each solve: rank 0 hands each one the coefficients of its strip of rows j,
// each process assembles and holds those rows of the distributed matrix, and
// the solution comes back to rank 0 alone.

#include "solucao.hpp"

namespace calor2d::analise {

// This build has PETSc.
bool petsc_disponivel();

// The processes of one run of a program. Made first thing in main and kept
// to its end:
//
//   analise::Processos processos;
//   if (!processos.raiz()) return processos.servir();
//
// Under mpirun MPI and PETSc start here on every process; a single process
// started on its own starts them only when its first PETSc solve needs them
// (starting MPI alone takes about a second).
class Processos {
 public:
  Processos();
  // Rank 0 tells the others that the work is over; PETSc and MPI end.
  ~Processos();
  Processos(const Processos&) = delete;
  Processos& operator=(const Processos&) = delete;

  // Rank 0, which runs the program.
  bool raiz() const { return rank_ == 0; }
  // A rank other than 0: takes part in every solve rank 0 starts, until rank
  // 0 ends. Its exit status.
  int servir();

 private:
  int rank_ = 0;
};

// Processes the solves are spread over: 1 without mpirun.
int numero_de_processos();

// The system of resolver_sistema solved by PETSc over every process, to
// tolerancia_multigrade; T gets the solution and the corners 0.0. Rank 0
// only. Throws std::runtime_error when PETSc fails or is not in this build.
Solucao resolver_petsc(Estado& e, const OpcoesSolucao& o);

}  // namespace calor2d::analise
