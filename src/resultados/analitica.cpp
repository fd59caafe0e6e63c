#include "resultados/analitica.hpp"

#include <cmath>

#include "matematica/seno.hpp"
#include "servicos/paralelo.hpp"

namespace calor2d {

namespace {

// Every volume P = 1..Ntf, its rows shared among the run's threads: each
// volume's value is independent of the others.
template <typename Volume>
void por_volumes(const Estado& e, const Volume& volume) {
  const long long n1f = e.N1f;
  por_linhas(1, e.N2f, n1f, [&](long long j_de, long long j_ate) {
    for (long long P = (j_de - 1) * n1f + 1; P <= j_ate * n1f; ++P) volume(P);
  });
}

}  // namespace

// Analytical temperature at the centroid of every volume and its exact mean
// over the L-shaped domain: the unit square without its upper-right quarter,
// split into the lower-left, lower-right and upper-left squares of side 0.5.
// A, B and C are the integrals of the solution over those three squares, and
// the mean is (A + B + C)/0.75, written as (B*2.0 + A)*(1/0.75) because C = B
// for both problems. Any other problem writes neither Ta nor Tm_an: Ta keeps
// the zeros it was allocated with and Tm_an its initial 0.
void solucao_analitica(Estado& e) {
  if (e.problema == 1) {
    // T = x*y.
    por_volumes(e, [&](long long P) { e.Ta[P] = e.xp[P] * e.yp[P]; });
    const double A = 0.015625;  // 1/64
    const double B = 0.046875;  // 3/64, and C = B
    e.Tm_an = (B * 2.0 + A) * 1.3333333333333333;
  } else if (e.problema == 2) {
    // T = sin(pi*x/2)*sin(pi*y/2).
    const double K = e.pi * 0.5;
    por_volumes(e, [&](long long P) { e.Ta[P] = seno(K * e.xp[P]) * seno(K * e.yp[P]); });
    // With s = sin(pi/4) and c = 4/pi^2, each square's integral is a product
    // of two one-dimensional integrals (cos(pi*a/2) - cos(pi*b/2))*2/pi.
    const double s = std::sqrt(2.0) * 0.5;
    const double c = (1.0 / (e.pi * e.pi)) * 4.0;
    const double A = (s - 1) * (s - 1) * c;  // lower-left square
    const double B = (s - 1) * (-s) * c;     // lower-right square, and C = B by symmetry
    e.Tm_an = (B * 2.0 + A) * 1.3333333333333333;
  }
}

// Every fictitious volume, the four corners included, takes its analytical
// value: the boundary ring of the listing shows the exact temperatures.
void ficticios_analiticos(Estado& e) {
  const long long n1f = e.N1f;
  const long long n2f = e.N2f;
  for (long long i = 1; i <= n1f; ++i) {
    const long long sul = i;
    const long long norte = (n2f - 1) * n1f + i;
    e.T[sul] = e.Ta[sul];
    e.T[norte] = e.Ta[norte];
  }
  for (long long j = 1; j <= n2f; ++j) {
    const long long oeste = (j - 1) * n1f + 1;
    const long long leste = j * n1f;
    e.T[oeste] = e.Ta[oeste];
    e.T[leste] = e.Ta[leste];
  }
}

// Area-weighted mean of T over the real volumes. The area of volume P is
// dksi*deta/|Jp(P)|, so with w = 1/|Jp|:
//   area_total = (dksi*deta)*sum(w),  Tm_num = ((sum(T*w)/area_total)*dksi)*deta.
// The factors dksi and deta cancel but for rounding; the order is kept.
// Without real volumes this divides 0 by 0, which the invalid-operation trap
// turns into the invalid-operation report.
void temperatura_media(Estado& e) {
  e.Tm_num = 0.0;
  e.area_total = 0.0;
  double sA = 0.0;
  double sT = 0.0;
  const long long n1f = e.N1f;
  for (long long j = 2; j <= e.N2f - 1; ++j) {
    for (long long i = 2; i <= n1f - 1; ++i) {
      const long long P = (j - 1) * n1f + i;
      const double w = 1.0 / std::fabs(e.Jp[P]);
      sA = sA + w;
      sT = sT + e.T[P] * w;
    }
  }
  e.area_total = (e.dksi * e.deta) * sA;
  e.Tm_num = ((sT / e.area_total) * e.dksi) * e.deta;
}

}  // namespace calor2d
