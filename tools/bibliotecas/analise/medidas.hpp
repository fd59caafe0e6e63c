#pragma once
// The measures of a grid and of a field that the judges report: the
// corners and centroids of the volumes as a mesh gives them, areas, error
// norms, the grid's orientation and its quality.

#include "geometria/geometria.hpp"
#include "variaveis/estado.hpp"

namespace calor2d::analise {

// f(i, j, P) for every real volume, rows south to north, each row west to
// east.
template <typename F>
void cada_real(const Estado& e, F f) {
  for (long long j = 2; j <= e.N2f - 1; ++j)
    for (long long i = 2; i <= e.N1f - 1; ++i) f(i, j, i + (j - 1) * e.N1f);
}

// Vertex v of the vertex list; centroid of volume P, as the mesh files give it.
inline geometria::Ponto vertice(const Estado& e, int v) { return {e.x[v], e.y[v]}; }
inline geometria::Ponto centroide(const Estado& e, long long P) { return {e.xp[P], e.yp[P]}; }

// Corners of real volume P as the vertex table gives them: south-west,
// south-east, north-east, north-west (counter-clockwise on a sound grid).
geometria::Cantos cantos(const Estado& e, long long P);

// Norms of a difference field over the real volumes; L1 and L2 are weighted
// by the volumes' areas and divided by the total area, so that they are
// means comparable from grid to grid.
struct Normas {
  double L1 = 0.0;
  double L2 = 0.0;
  double max = 0.0;
  long long onde = 0;  // the volume of the max (the first, in volume order); 0 without real volumes
};

struct Qualidade {
  double area_min = 0.0;
  double area_max = 0.0;
  double jacobiano_min = 0.0;       // smallest scaled corner Jacobian, 1 for a rectangle
  double nao_ortogonalidade = 0.0;  // largest angle, degrees, over faces between real volumes
  double razao_aspecto = 0.0;       // largest ratio of mean side lengths in ksi and eta
};

// Area of real volume P, dksi*deta/|Jp|, the area every mean of calor2d uses.
double area_volume(const Estado& e, long long P);
// Square root of the mean area of the real volumes.
double espacamento_medio(const Estado& e);
// Norms of a - b over the real volumes.
Normas normas_diferenca(const Estado& e, const Campo& a, const Campo& b);
// The grid's orientation: 1 when its real volumes' corners, in the vertex
// table's order (south-west, south-east, north-east, north-west), run
// counter-clockwise, as calor2d-malha writes them; -1 when more of them run
// clockwise than counter-clockwise, as in the mirror image of such a grid.
int orientacao(const Estado& e);
// Largest non-orthogonality angle, in degrees, over the faces that real
// volume P shares with other real volumes (0 when it shares none), in the
// grid's orientation `sinal`.
double nao_ortogonalidade(const Estado& e, long long P, int sinal);
// Per real volume: its area; the scaled Jacobian at each corner; the ratio
// of its mean side lengths; the non-orthogonality of its faces.
Qualidade qualidade_malha(const Estado& e);

}  // namespace calor2d::analise
