#include <Eigen/IterativeLinearSolvers>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>
#include <bit>
#include <stdexcept>
#include <vector>

#include "solucao.hpp"

#include "paralelo.hpp"
#include "plataforma/maquina.hpp"

namespace calor2d::analise {

namespace {

using Matriz = Eigen::SparseMatrix<double>;

// The system of every volume but the four corners. The corners have
// all-zero coefficients (their rows would make the matrix singular) and keep
// T = 0.0, so a coefficient that multiplies a corner's temperature adds
// nothing. A boundary volume couples only to neighbours inside the grid, as
// in its sweep; terms whose coefficient is exactly 0.0 are left out.
struct Sistema {
  std::vector<int> incognita;  // by volume number; -1 for a corner
  Matriz A;
  Eigen::VectorXd b;
};

// Numbers the unknowns of the volumes (i, j), i0 <= i <= i1, j0 <= j <= j1,
// by nested dissection: a line across the longer side splits the rectangle
// in two that share no equation (the 9-point stencil reaches one line
// further only), each half is numbered the same way, and the line comes
// last. The LU of a matrix so ordered fills in far less than under a
// general-purpose ordering: on a 1024 x 512 grid half the nonzeros.
void disseccao(long long i0, long long i1, long long j0, long long j1, long long n1f, long long n2f,
               std::vector<int>& incognita, int& n) {
  if (i0 > i1 || j0 > j1) return;
  const auto numerar = [&](long long i, long long j) {
    if ((i == 1 || i == n1f) && (j == 1 || j == n2f)) return;  // a corner: no unknown
    incognita[static_cast<std::size_t>(i + (j - 1) * n1f)] = n++;
  };
  if ((i1 - i0 + 1) * (j1 - j0 + 1) <= 4) {
    for (long long j = j0; j <= j1; ++j)
      for (long long i = i0; i <= i1; ++i) numerar(i, j);
  } else if (i1 - i0 >= j1 - j0) {
    const long long m = (i0 + i1) / 2;
    disseccao(i0, m - 1, j0, j1, n1f, n2f, incognita, n);
    disseccao(m + 1, i1, j0, j1, n1f, n2f, incognita, n);
    for (long long j = j0; j <= j1; ++j) numerar(m, j);
  } else {
    const long long m = (j0 + j1) / 2;
    disseccao(i0, i1, j0, m - 1, n1f, n2f, incognita, n);
    disseccao(i0, i1, m + 1, j1, n1f, n2f, incognita, n);
    for (long long i = i0; i <= i1; ++i) numerar(i, m);
  }
}

Sistema montar(const Estado& e) {
  const long long n1f = e.N1f;
  const long long n2f = e.N2f;
  const auto canto = [&](long long i, long long j) { return (i == 1 || i == n1f) && (j == 1 || j == n2f); };

  Sistema s;
  s.incognita.assign(static_cast<std::size_t>(e.Ntf) + 1, -1);
  int n = 0;
  disseccao(1, n1f, 1, n2f, n1f, n2f, s.incognita, n);

  struct Vizinho {
    int di, dj;
    const Campo* a;
  };
  const Vizinho vizinhos[] = {{1, 0, &e.ae},  {-1, 0, &e.aw},  {0, 1, &e.an},  {0, -1, &e.as},
                              {1, 1, &e.ane}, {-1, 1, &e.anw}, {1, -1, &e.ase}, {-1, -1, &e.asw}};

  std::vector<Eigen::Triplet<double>> termos;
  termos.reserve(static_cast<std::size_t>(n) * 9);
  s.b.resize(n);
  for (long long j = 1; j <= n2f; ++j) {
    for (long long i = 1; i <= n1f; ++i) {
      if (canto(i, j)) continue;
      const long long P = i + (j - 1) * n1f;
      const int linha = s.incognita[static_cast<std::size_t>(P)];
      termos.emplace_back(linha, linha, e.ap[P]);
      for (const Vizinho& v : vizinhos) {
        const long long iv = i + v.di;
        const long long jv = j + v.dj;
        if (iv < 1 || iv > n1f || jv < 1 || jv > n2f || canto(iv, jv)) continue;
        const double a = (*v.a)[P];
        if (a != 0.0) termos.emplace_back(linha, s.incognita[static_cast<std::size_t>(iv + (jv - 1) * n1f)], -a);
      }
      s.b[linha] = e.bp[P];
    }
  }
  s.A.resize(n, n);
  s.A.setFromTriplets(termos.begin(), termos.end());
  s.A.makeCompressed();
  return s;
}

double residuo_relativo(const Sistema& s, const Eigen::VectorXd& T) {
  const double nb = s.b.norm();
  const double nr = (s.b - s.A * T).norm();
  return nb > 0.0 ? nr / nb : nr;
}

Eigen::VectorXd por_lu(const Sistema& s, long long N1, long long N2) {
  // The unknowns are already numbered for the factorisation.
  Eigen::SparseLU<Matriz, Eigen::NaturalOrdering<int>> lu;
  lu.compute(s.A);
  if (lu.info() != Eigen::Success)
    throw std::runtime_error("the discrete system of the " + std::to_string(N1) + " x " + std::to_string(N2) +
                             " grid is singular: " + lu.lastErrorMessage());
  return lu.solve(s.b);
}

// BiCGSTAB stops on the residual it updates along the way, which drifts
// from the true one; it is restarted from its own result while the true
// residual is above the tolerance and still falls.
Eigen::VectorXd por_bicgstab(const Sistema& s, Solucao& r) {
  Eigen::BiCGSTAB<Matriz, Eigen::IncompleteLUT<double>> bicg;
  bicg.setTolerance(tolerancia_iterativa);
  bicg.preconditioner().setFillfactor(4);
  bicg.compute(s.A);
  Eigen::VectorXd T = Eigen::VectorXd::Zero(s.A.rows());
  double anterior = 0.0;
  for (int rodada = 0; rodada < 8; ++rodada) {
    T = bicg.solveWithGuess(s.b, T);
    r.iteracoes += bicg.iterations();
    r.residuo_relativo = residuo_relativo(s, T);
    if (r.residuo_relativo <= tolerancia_iterativa) break;
    if (rodada > 0 && !(r.residuo_relativo < 0.5 * anterior)) break;
    anterior = r.residuo_relativo;
  }
  r.tolerancia = tolerancia_iterativa;
  r.convergiu = r.residuo_relativo <= tolerancia_iterativa;
  return T;
}

}  // namespace

std::uint64_t memoria_lu(long long incognitas) {
  const auto n = static_cast<std::uint64_t>(incognitas > 0 ? incognitas : 0);
  return 250 * n * static_cast<std::uint64_t>(std::bit_width(n));
}

std::optional<Escolha> ler_escolha(std::string_view texto) {
  if (texto == "auto") return Escolha::automatica;
  if (texto == "lu") return Escolha::lu;
  if (texto == "petsc" && petsc_disponivel()) return Escolha::petsc;
  return std::nullopt;
}

std::string escolhas_aceitas() {
  return petsc_disponivel() ? "must be auto, lu or petsc" : "must be auto or lu (this build has no PETSc)";
}

std::string ajuda_da_escolha() {
  return "how to solve the discrete system: auto (sparse LU up to " + std::to_string(limiar_multigrade - 1) +
         " unknowns, PETSc above where the build has it), lu (sparse LU; BiCGSTAB where it would not fit in memory) "
         "or petsc (BiCGSTAB with algebraic multigrid, over the processes of mpirun)";
}

const char* texto_da_fase(FaseSolucao f) {
  switch (f) {
    case FaseSolucao::montagem: return "assembling";
    case FaseSolucao::fatoracao: return "factorising (sparse LU)";
    case FaseSolucao::preparacao: return "setting up the preconditioner";
    case FaseSolucao::iteracoes: break;
  }
  return "iterating";
}

std::string nome_do_metodo(const Solucao& s) {
  switch (s.metodo) {
    case Metodo::lu: return "sparse LU";
    case Metodo::iterativo: return "BiCGSTAB";
    case Metodo::multigrade: break;
  }
  return "PETSc " + s.krylov + " with " + s.precondicionador;
}

Solucao resolver_sistema(Estado& e, const OpcoesSolucao& o) {
  const long long incognitas = static_cast<long long>(e.Ntf) - 4;
  if (o.escolha == Escolha::petsc ||
      (o.escolha == Escolha::automatica && !o.iterativa && incognitas >= limiar_multigrade && petsc_disponivel()))
    return resolver_petsc(e, o);
  const auto fase = [&](FaseSolucao f) {
    if (o.fase) o.fase(f);
  };
  fase(FaseSolucao::montagem);
  const Sistema s = montar(e);
  Solucao r;
  r.incognitas = s.A.rows();
  const std::uint64_t memoria = o.memoria > 0 ? o.memoria : memoria_disponivel();
  r.memoria_insuficiente = memoria_lu(r.incognitas) > memoria;
  Eigen::VectorXd T;
  if (o.iterativa || r.memoria_insuficiente) {
    r.metodo = Metodo::iterativo;
    fase(FaseSolucao::preparacao);
    T = por_bicgstab(s, r);
  } else {
    fase(FaseSolucao::fatoracao);
    T = por_lu(s, e.N1, e.N2);
    r.residuo_relativo = residuo_relativo(s, T);
  }
  for (long long P = 1; P <= e.Ntf; ++P) {
    const int k = s.incognita[static_cast<std::size_t>(P)];
    e.T[P] = k < 0 ? 0.0 : T[k];
  }
  return r;
}

}  // namespace calor2d::analise
