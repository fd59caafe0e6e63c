#pragma once
// What the judges see of the library libcalor2d_petsc.so, which holds all
// that touches PETSc and MPI. The programs load it only when they need it
// (paralelo.cpp): linked in, PETSc's hundred libraries would add a tenth of
// a second to every start, the small example's included.

#include <array>
#include <string>

#include "solucao.hpp"

namespace calor2d::analise {

// One solve, from rank 0: the counts, and each coefficient array (ap, ae,
// aw, an, as, ane, anw, ase, asw, bp) from volume 1; T receives the
// solution by volume number from volume 1.
struct PedidoPetsc {
  long long N1f = 0, N2f = 0;
  std::array<const double*, 10> coeficientes{};
  double* T = nullptr;
  const OpcoesSolucao* opcoes = nullptr;
};

struct RespostaPetsc {
  double tolerancia = 0.0;  // as PETSc was given it, PETSC_OPTIONS included
  double residuo_relativo = 0.0;
  long long iteracoes = 0;
  std::string krylov, precondicionador;
  int processos = 1;
};

// Every call runs with the floating-point traps masked (the caller's
// business). Failures are std::runtime_error with PETSc's words.
class ModuloPetsc {
 public:
  virtual ~ModuloPetsc() = default;
  // Starts MPI and PETSc once; true when they are running.
  virtual void iniciar() = 0;
  virtual bool iniciado() = 0;
  virtual int rank() = 0;
  virtual int processos() = 0;
  // A rank other than 0: every solve rank 0 starts, until it ends them.
  virtual void servir() = 0;
  // Rank 0 tells the others the work is over; PETSc and MPI end.
  virtual void encerrar() = 0;
  // Rank 0: one solve over every process.
  virtual RespostaPetsc resolver(const PedidoPetsc& p) = 0;
};

// The library's one entry point, found by name.
inline constexpr const char* nome_do_modulo_petsc = "libcalor2d_petsc.so";
inline constexpr const char* entrada_do_modulo_petsc = "calor2d_modulo_petsc";
using EntradaModuloPetsc = ModuloPetsc* (*)();

}  // namespace calor2d::analise
