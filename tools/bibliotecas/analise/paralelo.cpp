// The judges' side of PETSc: libcalor2d_petsc.so loaded when first needed,
// and every call into it made with the floating-point traps masked.

#include "paralelo.hpp"

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "modulo_petsc.hpp"
#include "plataforma/ponto_flutuante.hpp"
#include "plataforma/processos.hpp"

namespace calor2d::analise {

namespace {

// PETSc, hypre and MPI are not written for the traps of calor2d's
// floating-point environment (an intermediate overflow in a norm, a 0/0
// they test for afterwards): while they run every trap is masked, and the
// flags they raise are dropped with the environment put back.
class SemArmadilhas {
 public:
  SemArmadilhas() : salvo_(suspender_armadilhas()) {}
  ~SemArmadilhas() { restaurar_armadilhas(salvo_); }
  SemArmadilhas(const SemArmadilhas&) = delete;
  SemArmadilhas& operator=(const SemArmadilhas&) = delete;

 private:
  AmbienteFP salvo_;
};

// The library's interface, or null with the reason in `erro` (a build
// without PETSc, or the library not where the program's run path says).
// Loading it again gives the library already loaded; with `ja_carregado`
// it is not loaded for the asking.
std::unique_ptr<ModuloPetsc> modulo(std::string& erro, bool ja_carregado = false) {
#ifdef CALOR2D_COM_PETSC
  void* b = carregar_biblioteca(nome_do_modulo_petsc, erro, ja_carregado);
  if (b == nullptr) return nullptr;
  const auto entrada = reinterpret_cast<EntradaModuloPetsc>(simbolo_da_biblioteca(b, entrada_do_modulo_petsc));
  if (entrada == nullptr) {
    erro = std::string(nome_do_modulo_petsc) + " has no " + entrada_do_modulo_petsc;
    return nullptr;
  }
  return std::unique_ptr<ModuloPetsc>(entrada());
#else
  (void)ja_carregado;
  erro = "this build has no PETSc";
  return nullptr;
#endif
}

std::unique_ptr<ModuloPetsc> modulo_ou_falha() {
  std::string erro;
  auto m = modulo(erro);
  if (!m) throw std::runtime_error("PETSc cannot be used: " + erro);
  return m;
}

}  // namespace

bool petsc_disponivel() {
  std::string erro;
  return modulo(erro) != nullptr;
}

// Under mpirun, OpenMPI gives every process the size of the job.
Processos::Processos() {
  if (std::getenv("OMPI_COMM_WORLD_SIZE") == nullptr) return;
  const auto m = modulo_ou_falha();
  const SemArmadilhas sem;
  m->iniciar();
  rank_ = m->rank();
}

// Nothing to end where no solve loaded PETSc.
Processos::~Processos() {
  std::string erro;
  const auto m = modulo(erro, true);
  if (!m) return;
  const SemArmadilhas sem;
  m->encerrar();
}

int Processos::servir() {
  const auto m = modulo_ou_falha();
  const SemArmadilhas sem;
  m->servir();
  return 0;
}

int numero_de_processos() {
  std::string erro;
  const auto m = modulo(erro, true);
  if (!m) return 1;
  const SemArmadilhas sem;
  return m->iniciado() ? m->processos() : 1;
}

Solucao resolver_petsc(Estado& e, const OpcoesSolucao& o) {
  const auto m = modulo_ou_falha();
  PedidoPetsc p;
  p.N1f = e.N1f;
  p.N2f = e.N2f;
  p.coeficientes = {e.ap.dados(),  e.ae.dados(),  e.aw.dados(),  e.an.dados(),  e.as.dados(),
                    e.ane.dados(), e.anw.dados(), e.ase.dados(), e.asw.dados(), e.bp.dados()};
  p.T = e.T.dados();
  p.opcoes = &o;
  RespostaPetsc r;
  {
    const SemArmadilhas sem;
    r = m->resolver(p);
  }
  // The corners have no equation: 0.0, as in a run.
  for (const long long P : {1LL, static_cast<long long>(e.N1f), static_cast<long long>(e.Ntf) - e.N1f + 1,
                            static_cast<long long>(e.Ntf)})
    e.T[P] = 0.0;
  Solucao s;
  s.metodo = Metodo::multigrade;
  s.incognitas = static_cast<long long>(e.Ntf) - 4;
  s.residuo_relativo = r.residuo_relativo;
  s.tolerancia = r.tolerancia;
  s.convergiu = r.residuo_relativo <= r.tolerancia;
  s.iteracoes = r.iteracoes;
  s.krylov = r.krylov;
  s.precondicionador = r.precondicionador;
  s.processos = r.processos;
  return s;
}

}  // namespace calor2d::analise
