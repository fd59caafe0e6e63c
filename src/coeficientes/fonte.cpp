// Source term of the discrete equations.
//
// Problem 1 (T = x*y) has no source. Problem 2 solves laplacian(T) = S with
// the source its analytical solution T = sin(pi*x/2)*sin(pi*y/2) requires,
//   S = -(pi*pi/2) * sin(pi*x/2) * sin(pi*y/2),
// evaluated at the centroid of each real volume. The volume's area is
// deta*dksi/Jp, so bp = -S*area is minus the source integrated over it by
// the midpoint rule. Jp enters with its sign. Each volume is independent of
// the others, so its rows are shared among the run's threads
// (servicos/paralelo.hpp).

#include "coeficientes/coeficientes.hpp"
#include "servicos/paralelo.hpp"
#include "matematica/seno.hpp"

namespace calor2d {

void fonte_nula(Estado& e) {
  e.S.zerar();
  e.bp.zerar();
}

void fonte_senoidal(Estado& e) {
  const long long n1f = e.N1f;
  const long long n2f = e.N2f;
  const double pi_2 = e.pi * 0.5;
  const double menos_pi2_2 = (e.pi * e.pi) * (-0.5);
  const double deta_dksi = e.deta * e.dksi;
  por_linhas(2, n2f - 1, n1f, [&](long long j_de, long long j_ate) {
    for (long long j = j_de; j <= j_ate; ++j) {
      for (long long i = 2; i <= n1f - 1; ++i) {
        const long long P = i + (j - 1) * n1f;
        e.S[P] = (seno(e.xp[P] * pi_2) * seno(e.yp[P] * pi_2)) * menos_pi2_2;
        e.bp[P] = -((e.S[P] / e.Jp[P]) * deta_dksi);
      }
    }
  });
}

}  // namespace calor2d
