// The 9-point equation of every real volume.
//
// Integrating the diffusion equation in (ksi, eta) over a volume gives four
// face terms. Across the east face:
//   Je(P) * [ alpha(P)*(deta/dksi)*(T(E) - T(P))
//             - 0.25*beta_e(P)*(T(N) + T(NE) - T(S) - T(SE)) ]
// and likewise across the west face (the east face of W), the north face
// (gama, beta_n, Jn, with dksi/deta) and the south face (the north face of
// S). The normal part couples P with its face neighbour; the cross part,
// formed from the four temperatures around the face, couples it with the
// corner neighbours. east - west + north - south + bp = 0 rearranges to
//   ap*T(P) = sum of the eight neighbour coefficients times their T + bp
// with ap the sum of the eight coefficients, so a uniform field satisfies
// every equation whose bp is 0.
//
// Each cross term enters as 0.25 times the product of the face's beta and
// its Jacobian, 0.25*(beta*J). Fictitious volumes are left untouched.
// Each volume's coefficients come from the metrics alone, so its rows are
// shared among the run's threads (servicos/paralelo.hpp).

#include "coeficientes/coeficientes.hpp"
#include "servicos/paralelo.hpp"

namespace calor2d {

void coeficientes_internos(Estado& e) {
  const long long n1f = e.N1f;
  const long long n2f = e.N2f;
  const double deta_dksi = e.deta / e.dksi;
  const double dksi_deta = e.dksi / e.deta;

  por_linhas(2, n2f - 1, n1f, [&](long long j_de, long long j_ate) {
    for (long long j = j_de; j <= j_ate; ++j) {
      for (long long i = 2; i <= n1f - 1; ++i) {
        const long long P = i + (j - 1) * n1f;
        const long long W = P - 1;
        const long long S = P - n1f;
        e.aw[P] = e.alpha[W] * e.Je[W] * deta_dksi - 0.25 * (e.beta_n[S] * e.Jn[S]) + 0.25 * (e.beta_n[P] * e.Jn[P]);
        e.ae[P] = e.alpha[P] * e.Je[P] * deta_dksi - 0.25 * (e.beta_n[P] * e.Jn[P]) + 0.25 * (e.beta_n[S] * e.Jn[S]);
        e.as[P] = e.gama[S] * e.Jn[S] * dksi_deta - 0.25 * (e.beta_e[W] * e.Je[W]) + 0.25 * (e.beta_e[P] * e.Je[P]);
        e.an[P] = e.gama[P] * e.Jn[P] * dksi_deta - 0.25 * (e.beta_e[P] * e.Je[P]) + 0.25 * (e.beta_e[W] * e.Je[W]);
        e.asw[P] = -0.25 * (e.beta_e[W] * e.Je[W]) - 0.25 * (e.beta_n[S] * e.Jn[S]);
        e.ase[P] = 0.25 * (e.beta_e[P] * e.Je[P]) + 0.25 * (e.beta_n[S] * e.Jn[S]);
        e.anw[P] = 0.25 * (e.beta_e[W] * e.Je[W]) + 0.25 * (e.beta_n[P] * e.Jn[P]);
        e.ane[P] = -0.25 * (e.beta_e[P] * e.Je[P]) - 0.25 * (e.beta_n[P] * e.Jn[P]);
        e.ap[P] = e.as[P] + e.an[P] + e.aw[P] + e.anw[P] + e.ase[P] + e.asw[P] + e.ae[P] + e.ane[P];
      }
    }
  });
}

}  // namespace calor2d
