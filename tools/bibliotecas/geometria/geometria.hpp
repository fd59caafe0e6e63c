#pragma once
// The plane geometry of a quadrilateral volume: its points, its four
// corners, its area and centroid, and whether it is folded. calor2d-malha
// makes its grids with it, the judges measure a grid with it and
// calor2d-campo checks a mesh with it, so that all three agree on what a
// folded volume is. Every function is a fixed sequence of correctly rounded
// operations, so that every system gives the same bits.

#include <array>
#include <cmath>
#include <cstddef>

namespace calor2d::geometria {

struct Ponto {
  double x, y;
};

inline Ponto operator-(Ponto a, Ponto b) { return {a.x - b.x, a.y - b.y}; }
inline Ponto operator+(Ponto a, Ponto b) { return {a.x + b.x, a.y + b.y}; }
inline Ponto operator*(double k, Ponto a) { return {k * a.x, k * a.y}; }
// The z component of a x b: positive when b lies counter-clockwise of a.
inline double vetorial(Ponto a, Ponto b) { return a.x * b.y - a.y * b.x; }
inline double escalar(Ponto a, Ponto b) { return a.x * b.x + a.y * b.y; }
// The midpoint of a and b.
inline Ponto meio(Ponto a, Ponto b) { return 0.5 * (a + b); }
// The length of a: sqrt(x*x + y*y), each step correctly rounded, so that
// every system gives the same bits (std::hypot comes from each system's
// mathematics library, and its last digit differs between them). Where a
// square could overflow, a coordinate of 2^511 or more that only a mesh
// file made by hand holds, both are scaled by 2^-600 first and the length
// by 2^600 after, which are exact.
inline double comprimento(Ponto a) {
  constexpr double limite = 0x1p511, reducao = 0x1p-600, ampliacao = 0x1p600;
  const bool grande = !(std::fabs(a.x) < limite && std::fabs(a.y) < limite);
  if (grande && std::isfinite(a.x) && std::isfinite(a.y)) return ampliacao * comprimento(reducao * a);
  return std::sqrt(a.x * a.x + a.y * a.y);
}

// The corners of a volume in the order of the vertex table: south-west,
// south-east, north-east, north-west (counter-clockwise on a sound grid).
using Cantos = std::array<Ponto, 4>;

// Twice the signed area, by the shoelace sum over the sides: positive when
// the corners run counter-clockwise.
inline double area_dupla(const Cantos& c) {
  double s = 0.0;
  for (std::size_t k = 0; k < 4; ++k) s += vetorial(c[k], c[(k + 1) % 4]);
  return s;
}

// The area centroid, by the same shoelace terms w_k = p_k x p_k+1:
//   g = sum over sides of (p_k + p_k+1) * w_k / (3 * twice the area).
inline Ponto centroide_de_area(const Cantos& c) {
  double a2 = 0.0, sx = 0.0, sy = 0.0;
  for (std::size_t k = 0; k < 4; ++k) {
    const Ponto p = c[k], q = c[(k + 1) % 4];
    const double w = vetorial(p, q);
    a2 += w;
    sx += (p.x + q.x) * w;
    sy += (p.y + q.y) * w;
  }
  return {sx / (3.0 * a2), sy / (3.0 * a2)};
}

// The cross product of the two sides that meet at corner k, the side to
// the next corner times the side to the one before: the Jacobian of the
// volume's bilinear map at that corner (up to a positive factor), positive
// when the corners turn counter-clockwise there.
inline double produto_no_canto(const Cantos& c, std::size_t k) {
  return vetorial(c[(k + 1) % 4] - c[k], c[(k + 3) % 4] - c[k]);
}

// How the corners of a volume turn against the grid's orientation `sinal`
// (1: counter-clockwise, -1: clockwise, as in the mirror image of a grid).
struct Giro {
  int contrarios = 0;       // corners whose product, times sinal, is not positive (a NaN is not)
  std::size_t pior = 0;     // the corner of the least product times sinal (of a NaN, if any)
  double menor = INFINITY;  // that product times sinal
};

inline Giro giro(const Cantos& c, double sinal) {
  Giro g;
  for (std::size_t k = 0; k < 4; ++k) {
    const double v = sinal * produto_no_canto(c, k);
    if (!(v > 0.0)) ++g.contrarios;
    if (!(v >= g.menor)) {
      g.menor = v;
      g.pior = k;
    }
  }
  return g;
}

// The folded-cell test. The Jacobian of the bilinear map is affine over the
// cell (its ksi*eta terms cancel), so its least value is at a corner: a
// volume whose four corner products, in the grid's orientation, are
// positive has a positive Jacobian everywhere; any other is folded (some
// corners but not all turn the other way) or inverted (all four do). A NaN
// coordinate fails the test too.
inline bool dobrado(const Cantos& c, double sinal = 1.0) { return giro(c, sinal).contrarios > 0; }

// Whether the point g lies strictly on the inner side of every side of a
// volume whose corners run the grid's way round: inside it, for a sound
// (convex) volume.
inline bool contem(const Cantos& c, Ponto g, double sinal = 1.0) {
  for (std::size_t k = 0; k < 4; ++k)
    if (!(sinal * vetorial(c[(k + 1) % 4] - c[k], g - c[k]) > 0.0)) return false;
  return true;
}

}  // namespace calor2d::geometria
