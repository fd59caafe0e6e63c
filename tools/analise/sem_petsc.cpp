// A build without PETSc (the Windows build, a machine without
// libpetsc-real-dev): one process, and the sparse LU does all the work.

#include <stdexcept>

#include "paralelo.hpp"

namespace calor2d::analise {

bool petsc_disponivel() { return false; }

Processos::Processos() = default;
Processos::~Processos() = default;
int Processos::servir() { return 0; }

int numero_de_processos() { return 1; }

Solucao resolver_petsc(Estado&, const OpcoesSolucao&) {
  throw std::runtime_error("this build has no PETSc: the system can only be solved by sparse LU (or BiCGSTAB)");
}

}  // namespace calor2d::analise
