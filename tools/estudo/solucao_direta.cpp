#include <Eigen/OrderingMethods>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>
#include <stdexcept>
#include <vector>

#include "estudo.hpp"

namespace calor2d::estudo {

// The equations of the Gauss-Seidel sweeps, written as one linear system
//   ap*T(P) - ae*T(E) - aw*T(W) - ... - asw*T(SW) = bp
// over every volume but the four corners. The corners have all-zero
// coefficients (their rows would make the matrix singular) and keep T = 0.0,
// so a coefficient that multiplies a corner's temperature adds nothing. A
// boundary volume couples only to neighbours inside the grid, as in its
// sweep; terms whose coefficient is exactly 0.0 are left out of the matrix.
void resolver_direto(Estado& e) {
  const long long n1f = e.N1f;
  const long long n2f = e.N2f;
  const long long ntf = e.Ntf;
  const auto canto = [&](long long i, long long j) { return (i == 1 || i == n1f) && (j == 1 || j == n2f); };

  std::vector<int> incognita(static_cast<std::size_t>(ntf) + 1, -1);
  int n = 0;
  for (long long j = 1; j <= n2f; ++j)
    for (long long i = 1; i <= n1f; ++i)
      if (!canto(i, j)) incognita[static_cast<std::size_t>(i + (j - 1) * n1f)] = n++;

  struct Vizinho {
    int di, dj;
    const Campo* a;
  };
  const Vizinho vizinhos[] = {{1, 0, &e.ae},  {-1, 0, &e.aw},  {0, 1, &e.an},  {0, -1, &e.as},
                              {1, 1, &e.ane}, {-1, 1, &e.anw}, {1, -1, &e.ase}, {-1, -1, &e.asw}};

  std::vector<Eigen::Triplet<double>> termos;
  termos.reserve(static_cast<std::size_t>(n) * 9);
  Eigen::VectorXd b(n);
  for (long long j = 1; j <= n2f; ++j) {
    for (long long i = 1; i <= n1f; ++i) {
      if (canto(i, j)) continue;
      const long long P = i + (j - 1) * n1f;
      const int linha = incognita[static_cast<std::size_t>(P)];
      termos.emplace_back(linha, linha, e.ap[P]);
      for (const Vizinho& v : vizinhos) {
        const long long iv = i + v.di;
        const long long jv = j + v.dj;
        if (iv < 1 || iv > n1f || jv < 1 || jv > n2f || canto(iv, jv)) continue;
        const double a = (*v.a)[P];
        if (a != 0.0) termos.emplace_back(linha, incognita[static_cast<std::size_t>(iv + (jv - 1) * n1f)], -a);
      }
      b[linha] = e.bp[P];
    }
  }

  Eigen::SparseMatrix<double> A(n, n);
  A.setFromTriplets(termos.begin(), termos.end());
  Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> lu;
  lu.compute(A);
  if (lu.info() != Eigen::Success)
    throw std::runtime_error("the discrete system of the " + nome_malha({e.N1, e.N2}) +
                             " grid is singular: " + lu.lastErrorMessage());
  const Eigen::VectorXd T = lu.solve(b);
  for (long long P = 1; P <= ntf; ++P) {
    const int k = incognita[static_cast<std::size_t>(P)];
    e.T[P] = k < 0 ? 0.0 : T[k];
  }
}

}  // namespace calor2d::estudo
