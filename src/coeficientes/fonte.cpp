// Source term of the discrete equations.
//
// Problem 1 (T = x*y) has no source. Problem 2 solves laplacian(T) = S with
// the source its analytical solution T = sin(pi*x/2)*sin(pi*y/2) requires,
//   S = -(pi*pi/2) * sin(pi*x/2) * sin(pi*y/2),
// evaluated at the centroid of each real volume. The volume's area is
// deta*dksi/Jp, so bp = -S*area is minus the source integrated over it by
// the midpoint rule. Jp enters with its sign.

#include "coeficientes/coeficientes.hpp"
#include "matematica/seno.hpp"

namespace calor2d {

void fonte_nula(Estado& e) {
  const long long ntf = e.Ntf;
  for (Campo* c : {&e.S, &e.bp})
    for (long long P = 1; P <= ntf; ++P) (*c)[P] = 0.0;
}

void fonte_senoidal(Estado& e) {
  const long long n1f = e.N1f;
  const long long n2f = e.N2f;
  const double pi_2 = e.pi * 0.5;
  const double menos_pi2_2 = (e.pi * e.pi) * (-0.5);
  const double deta_dksi = e.deta * e.dksi;
  for (long long j = 2; j <= n2f - 1; ++j) {
    for (long long i = 2; i <= n1f - 1; ++i) {
      const long long P = i + (j - 1) * n1f;
      e.S[P] = (seno(e.xp[P] * pi_2) * seno(e.yp[P] * pi_2)) * menos_pi2_2;
      e.bp[P] = -((e.S[P] / e.Jp[P]) * deta_dksi);
    }
  }
}

}  // namespace calor2d
