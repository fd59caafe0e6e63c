// libcalor2d_petsc.so: the discrete system solved by PETSc, BiCGSTAB
// preconditioned by hypre's BoomerAMG, the matrix distributed over the
// processes by strips of rows j; MPI's start and end, and the loop of the
// processes other than rank 0.

#include <petscksp.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "modulo_petsc.hpp"

namespace calor2d::analise {

namespace {

// A PETSc call that failed becomes an exception with PETSc's own words.
void verificar(PetscErrorCode codigo, const char* chamada) {
  if (codigo == 0) return;
  const char* texto = nullptr;
  PetscErrorMessage(codigo, &texto, nullptr);
  throw std::runtime_error(std::string("PETSc failed in ") + chamada + ": " + (texto ? texto : "no message") +
                           " (error " + std::to_string(static_cast<int>(codigo)) + ")");
}
#define PETSC(chamada) verificar((chamada), #chamada)

bool petsc_iniciado() {
  PetscBool iniciado = PETSC_FALSE;
  PetscInitialized(&iniciado);
  return iniciado == PETSC_TRUE;
}

// PETSc without its signal handlers (the programs keep their own reports)
// and with its failures returned as codes, not printed.
void iniciar_petsc() {
  if (petsc_iniciado()) return;
  PETSC(PetscOptionsSetValue(nullptr, "-no_signal_handler", nullptr));
  PETSC(PetscInitializeNoArguments());
  PetscPushErrorHandler(PetscReturnErrorHandler, nullptr);
}

int rank_mpi() {
  PetscMPIInt r = 0;
  MPI_Comm_rank(PETSC_COMM_WORLD, &r);
  return r;
}

int tamanho_mpi() {
  PetscMPIInt n = 1;
  MPI_Comm_size(PETSC_COMM_WORLD, &n);
  return n;
}

// What rank 0 tells the others before each solve, or that the work is over.
enum class Pedido : long long { fim = 0, resolver = 1 };

struct Cabecalho {
  long long pedido = 0;
  long long N1f = 0, N2f = 0;
};

// The rows j0..j1 of volumes (every volume of those rows, the ring's
// included) that process r of n holds: as equal as the rows allow.
struct Faixa {
  long long j0 = 1, j1 = 0;
};

Faixa faixa(int r, int n, long long N2f) {
  return {r * N2f / n + 1, (r + 1) * N2f / n};
}

// The coefficients of one strip, each array from its first volume
// ((j0-1)*N1f + 1): ap, the eight neighbours' in the order of `vizinhos`,
// and bp.
constexpr int numero_de_arrays = 10;

struct Vizinho {
  int di, dj;
};
constexpr Vizinho vizinhos[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// Counts and displacements, in volumes, of every process's strip.
struct Divisao {
  std::vector<int> contagens, deslocamentos;
};

Divisao dividir(long long N1f, long long N2f, int n) {
  Divisao d;
  for (int r = 0; r < n; ++r) {
    const Faixa f = faixa(r, n, N2f);
    d.contagens.push_back(static_cast<int>((f.j1 - f.j0 + 1) * N1f));
    d.deslocamentos.push_back(static_cast<int>((f.j0 - 1) * N1f));
  }
  return d;
}

// Frees a PETSc object at the end of the scope, whatever happens.
template <typename T, PetscErrorCode (*destruir)(T*)>
struct Dono {
  T objeto = nullptr;
  ~Dono() {
    if (objeto) destruir(&objeto);
  }
};

struct Resultado {
  PetscReal tolerancia = 0.0;  // as PETSc was given it, PETSC_OPTIONS included
  double residuo_relativo = 0.0;
  long long iteracoes = 0;
  std::string krylov, precondicionador;
};

PetscErrorCode monitor(KSP, PetscInt k, PetscReal, void* contexto) {
  const auto* f = static_cast<const std::function<void(long long)>*>(contexto);
  (*f)(k);
  return 0;
}

// The solve itself, on every process together: `a` holds this process's
// strip of the coefficients, `T` (rank 0) receives the whole solution by
// volume number from entry 1.
Resultado resolver_distribuido(const Cabecalho& c, const std::array<const double*, numero_de_arrays>& a, double* T,
                               const OpcoesSolucao* o) {
  const auto fase = [&](FaseSolucao f) {
    if (o && o->fase) o->fase(f);
  };
  const long long N1f = c.N1f, N2f = c.N2f;
  const int n = tamanho_mpi(), r = rank_mpi();
  const Faixa f = faixa(r, n, N2f);
  const auto canto = [&](long long i, long long j) { return (i == 1 || i == N1f) && (j == 1 || j == N2f); };
  const PetscInt locais = static_cast<PetscInt>((f.j1 - f.j0 + 1) * N1f);
  const PetscInt total = static_cast<PetscInt>(N1f * N2f);
  const PetscInt primeira = static_cast<PetscInt>((f.j0 - 1) * N1f);

  fase(FaseSolucao::montagem);
  // Row P-1 is the equation of volume P. A corner has no equation: its row
  // is the identity with a zero right-hand side, and no other row refers to
  // it, so its unknown is 0.0 as in a run and the other rows are those of
  // the sparse LU's system. Terms whose coefficient is exactly 0.0 are left
  // out, as there.
  Dono<Mat, MatDestroy> A;
  PETSC(MatCreate(PETSC_COMM_WORLD, &A.objeto));
  PETSC(MatSetSizes(A.objeto, locais, locais, total, total));
  PETSC(MatSetType(A.objeto, MATAIJ));
  // Nine terms a row, at most three of them (a row j-1 or j+1) in another
  // process's strip.
  PETSC(MatSeqAIJSetPreallocation(A.objeto, 9, nullptr));
  PETSC(MatMPIAIJSetPreallocation(A.objeto, 9, nullptr, 3, nullptr));
  Dono<Vec, VecDestroy> b, x, residuo;
  PETSC(MatCreateVecs(A.objeto, &x.objeto, &b.objeto));
  PETSC(VecDuplicate(b.objeto, &residuo.objeto));
  PetscScalar* bl = nullptr;
  PETSC(VecGetArray(b.objeto, &bl));
  for (long long j = f.j0; j <= f.j1; ++j) {
    for (long long i = 1; i <= N1f; ++i) {
      const long long k = (j - f.j0) * N1f + (i - 1);  // in the strip
      const PetscInt linha = primeira + static_cast<PetscInt>(k);
      PetscInt colunas[9];
      PetscScalar valores[9];
      int m = 0;
      colunas[m] = linha;
      valores[m++] = canto(i, j) ? 1.0 : a[0][k];
      bl[k] = canto(i, j) ? 0.0 : a[9][k];
      if (!canto(i, j)) {
        for (int v = 0; v < 8; ++v) {
          const long long iv = i + vizinhos[v].di, jv = j + vizinhos[v].dj;
          if (iv < 1 || iv > N1f || jv < 1 || jv > N2f || canto(iv, jv)) continue;
          const double coef = a[1 + v][k];
          if (coef == 0.0) continue;
          colunas[m] = static_cast<PetscInt>(iv - 1 + (jv - 1) * N1f);
          valores[m++] = -coef;
        }
      }
      PETSC(MatSetValues(A.objeto, 1, &linha, m, colunas, valores, INSERT_VALUES));
    }
  }
  PETSC(VecRestoreArray(b.objeto, &bl));
  PETSC(MatAssemblyBegin(A.objeto, MAT_FINAL_ASSEMBLY));
  PETSC(MatAssemblyEnd(A.objeto, MAT_FINAL_ASSEMBLY));

  fase(FaseSolucao::preparacao);
  Dono<KSP, KSPDestroy> ksp;
  PETSC(KSPCreate(PETSC_COMM_WORLD, &ksp.objeto));
  PETSC(KSPSetOperators(ksp.objeto, A.objeto, A.objeto));
  PETSC(KSPSetType(ksp.objeto, KSPBCGS));
  // Preconditioned on the right, the Krylov method's residual is the true
  // one, b - A*x, and the tolerance is on it.
  PETSC(KSPSetPCSide(ksp.objeto, PC_RIGHT));
  PETSC(KSPSetNormType(ksp.objeto, KSP_NORM_UNPRECONDITIONED));
  // Multigrid takes about a dozen iterations at any size; a few hundred
  // without convergence means the method has stalled.
  PETSC(KSPSetTolerances(ksp.objeto, tolerancia_multigrade, 0.0, PETSC_DEFAULT, 500));
  PC pc = nullptr;
  PETSC(KSPGetPC(ksp.objeto, &pc));
  PETSC(PCSetType(pc, PCHYPRE));
  PETSC(PCHYPRESetType(pc, "boomeramg"));
  // BoomerAMG's coarsening and interpolation for operators of this kind
  // (hypre's advice for 2D and 3D diffusion): HMIS coarsening with extended
  // interpolation of at most four terms a row keeps the coarse operators
  // sparse, so that each cycle costs far less than with the classical
  // defaults for the same count of iterations (measured on 1024 x 512).
  for (const auto& [nome, valor] : {std::pair{"-pc_hypre_boomeramg_coarsen_type", "HMIS"},
                                    std::pair{"-pc_hypre_boomeramg_interp_type", "ext+i"},
                                    std::pair{"-pc_hypre_boomeramg_P_max", "4"}}) {
    PetscBool dado = PETSC_FALSE;
    PETSC(PetscOptionsHasName(nullptr, nullptr, nome, &dado));
    if (!dado) PETSC(PetscOptionsSetValue(nullptr, nome, valor));
  }
  // PETSC_OPTIONS may change any of these, for experiments; the summary
  // names what was used.
  PETSC(KSPSetFromOptions(ksp.objeto));
  if (o && o->iteracao)
    PETSC(KSPMonitorSet(ksp.objeto, monitor, const_cast<std::function<void(long long)>*>(&o->iteracao), nullptr));
  PETSC(KSPSetUp(ksp.objeto));
  Resultado res;
  PETSC(KSPGetTolerances(ksp.objeto, &res.tolerancia, nullptr, nullptr, nullptr));
  const double tolerancia = res.tolerancia;

  fase(FaseSolucao::iteracoes);
  PetscReal nb = 0.0;
  PETSC(VecNorm(b.objeto, NORM_2, &nb));
  // The method stops on the residual it updates along the way, which drifts
  // from the true one: it starts again from its own result while the true
  // residual is above the tolerance and still falls.
  PETSC(KSPSetInitialGuessNonzero(ksp.objeto, PETSC_TRUE));
  double anterior = 0.0;
  for (int rodada = 0; rodada < 8; ++rodada) {
    PETSC(KSPSolve(ksp.objeto, b.objeto, x.objeto));
    PetscInt k = 0;
    PETSC(KSPGetIterationNumber(ksp.objeto, &k));
    res.iteracoes += k;
    PETSC(MatMult(A.objeto, x.objeto, residuo.objeto));
    PETSC(VecAYPX(residuo.objeto, -1.0, b.objeto));
    PetscReal nr = 0.0;
    PETSC(VecNorm(residuo.objeto, NORM_2, &nr));
    res.residuo_relativo = nb > 0.0 ? nr / nb : nr;
    if (res.residuo_relativo <= tolerancia) break;
    if (rodada > 0 && !(res.residuo_relativo < 0.5 * anterior)) break;
    anterior = res.residuo_relativo;
  }
  KSPType tipo = nullptr;
  PETSC(KSPGetType(ksp.objeto, &tipo));
  res.krylov = tipo;
  PCType tipo_pc = nullptr;
  PETSC(PCGetType(pc, &tipo_pc));
  res.precondicionador = tipo_pc;
  if (res.precondicionador == PCHYPRE) {
    const char* h = nullptr;
    PETSC(PCHYPREGetType(pc, &h));
    res.precondicionador = std::string("hypre ") + (std::string(h) == "boomeramg" ? "BoomerAMG" : h);
  }

  // The solution gathered on rank 0 by volume number.
  const PetscScalar* xl = nullptr;
  PETSC(VecGetArrayRead(x.objeto, &xl));
  const Divisao d = dividir(N1f, N2f, n);
  MPI_Gatherv(xl, static_cast<int>(locais), MPI_DOUBLE, T, d.contagens.data(), d.deslocamentos.data(), MPI_DOUBLE, 0,
              PETSC_COMM_WORLD);
  PETSC(VecRestoreArrayRead(x.objeto, &xl));
  return res;
}

// The strips of the coefficient arrays from rank 0 (`todos`, each from
// volume 1) to every process: rank 0 keeps its own in place.
std::array<std::vector<double>, numero_de_arrays> receber_faixa(const Cabecalho& c,
                                                                 std::array<const double*, numero_de_arrays>& a,
                                                                 const std::array<const double*, numero_de_arrays>* todos) {
  const int n = tamanho_mpi(), r = rank_mpi();
  const Divisao d = dividir(c.N1f, c.N2f, n);
  std::array<std::vector<double>, numero_de_arrays> proprios;
  for (int k = 0; k < numero_de_arrays; ++k) {
    if (r == 0) {
      a[k] = (*todos)[k];
      MPI_Scatterv((*todos)[k], d.contagens.data(), d.deslocamentos.data(), MPI_DOUBLE, MPI_IN_PLACE, d.contagens[0],
                   MPI_DOUBLE, 0, PETSC_COMM_WORLD);
    } else {
      proprios[k].resize(static_cast<std::size_t>(d.contagens[static_cast<std::size_t>(r)]));
      MPI_Scatterv(nullptr, nullptr, nullptr, MPI_DOUBLE, proprios[k].data(), d.contagens[static_cast<std::size_t>(r)],
                   MPI_DOUBLE, 0, PETSC_COMM_WORLD);
      a[k] = proprios[k].data();
    }
  }
  return proprios;
}

void difundir(Cabecalho& c) { MPI_Bcast(&c, 3, MPI_LONG_LONG, 0, PETSC_COMM_WORLD); }

// A failure inside a solve with other processes in it would leave them
// waiting for ever: with more than one process it is reported here and the
// whole job ends (mpirun then gives exit status 1).
template <typename F>
void abortar_se_falhar(F f) {
  try {
    f();
  } catch (const std::exception& x) {
    if (tamanho_mpi() == 1) throw;
    std::fprintf(stderr, "process %d of %d: %s\n", rank_mpi(), tamanho_mpi(), x.what());
    std::fflush(stderr);
    MPI_Abort(PETSC_COMM_WORLD, 1);
  }
}

class Modulo final : public ModuloPetsc {
 public:
  void iniciar() override { iniciar_petsc(); }
  bool iniciado() override { return petsc_iniciado(); }
  int rank() override { return rank_mpi(); }
  int processos() override { return tamanho_mpi(); }

  void servir() override {
    for (;;) {
      Cabecalho c;
      difundir(c);
      if (c.pedido != static_cast<long long>(Pedido::resolver)) return;
      abortar_se_falhar([&] {
        std::array<const double*, numero_de_arrays> a{};
        const auto proprios = receber_faixa(c, a, nullptr);
        resolver_distribuido(c, a, nullptr, nullptr);
      });
    }
  }

  void encerrar() override {
    if (!petsc_iniciado()) return;
    if (rank_mpi() == 0) {
      Cabecalho c;
      c.pedido = static_cast<long long>(Pedido::fim);
      difundir(c);
    }
    PetscFinalize();
  }

  RespostaPetsc resolver(const PedidoPetsc& p) override {
    iniciar_petsc();
    Cabecalho c;
    c.pedido = static_cast<long long>(Pedido::resolver);
    c.N1f = p.N1f;
    c.N2f = p.N2f;
    difundir(c);
    Resultado res;
    abortar_se_falhar([&] {
      std::array<const double*, numero_de_arrays> a{};
      const auto proprios = receber_faixa(c, a, &p.coeficientes);
      res = resolver_distribuido(c, a, p.T, p.opcoes);
    });
    RespostaPetsc r;
    r.tolerancia = res.tolerancia;
    r.residuo_relativo = res.residuo_relativo;
    r.iteracoes = res.iteracoes;
    r.krylov = res.krylov;
    r.precondicionador = res.precondicionador;
    r.processos = tamanho_mpi();
    return r;
  }
};

}  // namespace

}  // namespace calor2d::analise

// The library's interface; the caller owns it (it holds nothing: PETSc's
// and MPI's state are their own).
extern "C" __attribute__((visibility("default"))) calor2d::analise::ModuloPetsc* calor2d_modulo_petsc() {
  return new calor2d::analise::Modulo;
}
