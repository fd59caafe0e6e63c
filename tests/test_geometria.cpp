// The plane geometry of a volume that calor2d-malha, the judges' measures
// and calor2d-campo's mesh check share: the folded-cell test on quadrilaterals
// sound, folded, inverted, degenerate and with a coordinate that is not a
// number, in both orientations; the area and the centroid; whether a point
// lies inside.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometria/geometria.hpp"

namespace calor2d::geometria {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Corners south-west, south-east, north-east, north-west.
const Cantos quadrado = {{{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}};

Cantos espelho(Cantos c) {
  for (Ponto& p : c) p = {p.y, p.x};
  return c;
}

TEST(Geometria, VolumesDobradosEInvertidos) {
  struct Caso {
    const char* nome;
    Cantos c;
    int contrarios;    // corners that turn against the counter-clockwise grid
    std::size_t pior;  // the corner of the least product
    double menor;      // that product
  };
  const Caso casos[] = {
      {"square", quadrado, 0, 0, 1.0},
      {"trapezium", {{{0.0, 0.0}, {4.0, 0.0}, {3.0, 2.0}, {1.0, 2.0}}}, 0, 2, 4.0},
      // The north-east corner pulled in past the diagonal: a dart, whose
      // reflex corner turns the other way (the Jacobian is negative there).
      {"dart", {{{0.0, 0.0}, {1.0, 0.0}, {0.25, 0.25}, {0.0, 1.0}}}, 1, 2, -0.5},
      // North-east and north-west swapped: the sides cross, a bow tie, with
      // two corners each way; the first of the least is reported.
      {"bow tie", {{{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}}, 2, 2, -1.0},
      // The corners listed clockwise: inverted, every corner against.
      {"inverted", {{{0.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}}}, 4, 0, -1.0},
      // Two corners on one point: a triangle, whose corners there have a
      // zero product, which is not positive.
      {"degenerate", {{{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}}}, 2, 1, 0.0},
      // A coordinate that is not a number makes the three products that use
      // it NaN: folded.
      {"NaN", {{{0.0, 0.0}, {1.0, 0.0}, {nan, 1.0}, {0.0, 1.0}}}, 3, 1, nan},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    for (const double sinal : {1.0, -1.0}) {
      // The mirror image of a volume, judged against a mirrored (clockwise)
      // grid, is what the volume is against a counter-clockwise one.
      const Giro g = giro(sinal > 0.0 ? k.c : espelho(k.c), sinal);
      EXPECT_EQ(g.contrarios, k.contrarios) << "orientation " << sinal;
      EXPECT_EQ(dobrado(sinal > 0.0 ? k.c : espelho(k.c), sinal), k.contrarios > 0) << "orientation " << sinal;
      if (std::isnan(k.menor)) {
        EXPECT_TRUE(std::isnan(g.menor));
      } else {
        EXPECT_EQ(g.pior, k.pior);
        EXPECT_EQ(g.menor, k.menor);
      }
    }
  }
}

// Twice the area and the centroid by the shoelace sums, exact on these
// corners; a point inside only strictly inside.
TEST(Geometria, AreaCentroideEPontoDentro) {
  const Cantos trapezio = {{{0.0, 0.0}, {4.0, 0.0}, {3.0, 2.0}, {1.0, 2.0}}};
  EXPECT_EQ(area_dupla(trapezio), 12.0);
  EXPECT_EQ(area_dupla(espelho(trapezio)), -12.0);
  const Ponto g = centroide_de_area(trapezio);
  EXPECT_EQ(g.x, 72.0 / 36.0);  // sums 72 and 32 over 3 * 12
  EXPECT_EQ(g.y, 32.0 / 36.0);
  EXPECT_TRUE(contem(trapezio, g));
  EXPECT_TRUE(contem(espelho(trapezio), {g.y, g.x}, -1.0));
  EXPECT_FALSE(contem(trapezio, {2.0, 0.0}));  // on the south side
  EXPECT_FALSE(contem(trapezio, {0.2, 1.0}));  // beyond the west side
  EXPECT_FALSE(contem(trapezio, {2.0, nan}));
  EXPECT_EQ(comprimento({3.0, 4.0}), 5.0);
  // Coordinates whose squares overflow are scaled first.
  EXPECT_EQ(comprimento({0x1p600 * 3.0, 0x1p600 * 4.0}), 0x1p600 * 5.0);
}

}  // namespace
}  // namespace calor2d::geometria
