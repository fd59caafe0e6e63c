// Dirichlet boundary conditions through the ring of fictitious volumes.
//
// Each fictitious volume P that shares a face with a real volume R gets the
// equation T(P) = 2*Tb - T(R): the mean of the two temperatures on both sides
// of the boundary face is the boundary temperature Tb. The corner volumes
// touch no real volume and keep every coefficient at 0.
//
// Tb is the analytical solution evaluated on the fixed L-shaped region (the
// unit square without its quarter 0.5 < x, 0.5 < y), with the faces of each
// line of fictitious volumes spaced evenly along the sides it covers:
//   south row      x = 0 and y = 0, where both solutions vanish;
//   north row      first the side x = 0.5 from y = 1 down to 0.5 (columns
//                  2 .. N1f/2), then the side y = 0.5 from x = 0.5 to 1;
//                  the two sides, of length 0.5 each, share N1 faces, so
//                  the spacing is 1/N1;
//   west column    the side y = 1 from x = 0 to 0.5, spacing 0.5/N2;
//   east column    the side x = 1 from y = 0 to 0.5, spacing 0.5/N2.
// The spacings are formed before any loop, whatever the loops count: a zero
// N1 or N2 is a division by zero and ends the run.

#include <cmath>

#include "coeficientes/coeficientes.hpp"
#include "matematica/seno.hpp"

namespace calor2d {

namespace {

// Sets bp = 2*Tb on the boundary lines. The problem supplies 2*Tb on each
// line from the face position along it: y on the first part of the north
// row, x on its second part, x on the west column, y on the east column.
template <typename Problema>
void valores_de_contorno(Estado& e, const Problema& p) {
  const long long n1f = e.N1f;
  const long long n2f = e.N2f;
  const long long meio = n1f / 2;

  for (long long i = 2; i <= n1f - 1; ++i) e.bp[i] = 0.0;

  const double passo_norte = 1.0 / e.N1;
  const double passo_lados = 0.5 / e.N2;

  for (long long i = 2; i <= meio; ++i) {
    const double y = 1.0 - (i - 1.5) * passo_norte;
    e.bp[(n2f - 1) * n1f + i] = p.norte_vertical(y);
  }
  for (long long i = meio + 1; i <= n1f - 1; ++i) {
    const double x = 0.5 + ((i - meio) - 0.5) * passo_norte;
    e.bp[(n2f - 1) * n1f + i] = p.norte_horizontal(x);
  }
  for (long long j = 2; j <= n2f - 1; ++j) {
    const double x = (j - 1.5) * passo_lados;
    e.bp[(j - 1) * n1f + 1] = p.oeste(x);
  }
  for (long long j = 2; j <= n2f - 1; ++j) {
    const double y = (j - 1.5) * passo_lados;
    e.bp[j * n1f] = p.leste(y);
  }
}

// T = x*y: 2*Tb at (0.5, y), (x, 0.5), (x, 1) and (1, y).
struct Linear {
  double norte_vertical(double y) const { return y; }
  double norte_horizontal(double x) const { return x; }
  double oeste(double x) const { return 2.0 * x; }
  double leste(double y) const { return 2.0 * y; }
};

// T = sin(pi*x/2)*sin(pi*y/2): 2*Tb at the same positions, with
// sin(pi/4) = sqrt(2)/2 on the sides x = 0.5 and y = 0.5 and sin(pi/2) = 1
// on the sides y = 1 and x = 1.
struct Senoidal {
  double pi_2;
  double sen_pi_4;
  double norte_vertical(double y) const { return seno(y * pi_2) * sen_pi_4 * 2.0; }
  double norte_horizontal(double x) const { return seno(x * pi_2) * sen_pi_4 * 2.0; }
  double oeste(double x) const { return seno(x * pi_2) * 2.0; }
  double leste(double y) const { return seno(y * pi_2) * 2.0; }
};

}  // namespace

// ap = 1 and -1 for the real neighbour across the boundary face, so that
// T(P) = bp - T(R).
void coeficientes_ficticios(Estado& e) {
  const long long n1f = e.N1f;
  const long long n2f = e.N2f;
  for (long long i = 2; i <= n1f - 1; ++i) {
    const long long P = i;
    e.ap[P] = 1.0;
    e.an[P] = -1.0;
  }
  for (long long i = 2; i <= n1f - 1; ++i) {
    const long long P = (n2f - 1) * n1f + i;
    e.ap[P] = 1.0;
    e.as[P] = -1.0;
  }
  for (long long j = 2; j <= n2f - 1; ++j) {
    const long long P = (j - 1) * n1f + 1;
    e.ap[P] = 1.0;
    e.ae[P] = -1.0;
  }
  for (long long j = 2; j <= n2f - 1; ++j) {
    const long long P = j * n1f;
    e.ap[P] = 1.0;
    e.aw[P] = -1.0;
  }
}

void contorno_linear(Estado& e) { valores_de_contorno(e, Linear{}); }

void contorno_senoidal(Estado& e) { valores_de_contorno(e, Senoidal{e.pi * 0.5, std::sqrt(2.0) * 0.5}); }

}  // namespace calor2d
