#pragma once
// Meshes built in memory for the tests: the state a run has right after the
// mesh files are read and the field arrays are allocated, without any file.
//
// Vertex (a, b), a = 0..N1 along ksi and b = 0..N2 along eta, has number
// a + b*(N1+1) + 1 and sits at posicao(a, b). Real volume (i, j) has the
// corners (i-2, j-2), (i-1, j-2), (i-1, j-1), (i-2, j-1), counter-clockwise
// from the south-west. The centroid of every volume, fictitious ones
// included, is taken as posicao(i - 1.5, j - 1.5): exact for an affine map,
// near enough for any other test use.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string_view>

#include "matematica/seno.hpp"
#include "processamento/processamento.hpp"
#include "variaveis/estado.hpp"

namespace calor2d::teste {

using Posicao = std::function<std::array<double, 2>(double a, double b)>;

inline long long volume(const Estado& e, long long i, long long j) { return i + (j - 1) * e.N1f; }

inline int vertice(const Estado& e, int a, int b) { return a + b * (e.N1 + 1) + 1; }

inline void preencher(Campo& c, double valor) {
  for (long long P = 1; P <= c.tamanho(); ++P) c[P] = valor;
}

// A state of n1 x n2 real volumes with no geometry: the counts, pi, the
// centroid arrays and every field array allocated, all zero.
inline Estado grade_vazia(int n1, int n2) {
  Estado e;
  e.pi = pi;
  e.N1 = n1;
  e.N2 = n2;
  e.N1f = n1 + 2;
  e.N2f = n2 + 2;
  e.Nt = n1 * n2;
  e.Ntf = e.N1f * e.N2f;
  e.xp.alocar(e.Ntf);
  e.yp.alocar(e.Ntf);
  alocar_campos(e);
  return e;
}

// What the mesh reader leaves in `e` for the mesh of N1 x N2 real volumes
// whose vertices the map places: counts, spacings, x, y, vert, xp, yp; also
// pi and the base name "malha".
inline void geometria(Estado& e, int N1, int N2, double dksi, double deta, const Posicao& posicao) {
  const std::string_view base = "malha";
  std::copy(base.begin(), base.end(), e.nome_entrada.begin());
  e.pi = pi;
  e.N1 = N1;
  e.N2 = N2;
  e.N1v = N1 + 1;
  e.N2v = N2 + 1;
  e.tipo_malha = 1;
  e.dksi = dksi;
  e.deta = deta;
  e.N1f = N1 + 2;
  e.N2f = N2 + 2;
  e.Nt = N1 * N2;
  e.Ntf = e.N1f * e.N2f;
  e.Nvt = e.N1v * e.N2v;

  e.x.alocar(e.Nvt);
  e.y.alocar(e.Nvt);
  for (int b = 0; b <= N2; ++b) {
    for (int a = 0; a <= N1; ++a) {
      const auto p = posicao(a, b);
      e.x[vertice(e, a, b)] = p[0];
      e.y[vertice(e, a, b)] = p[1];
    }
  }
  e.vert.alocar(e.Ntf);
  for (int j = 2; j <= e.N2f - 1; ++j) {
    for (int i = 2; i <= e.N1f - 1; ++i) {
      const long long P = volume(e, i, j);
      e.vert(P, 1) = vertice(e, i - 2, j - 2);
      e.vert(P, 2) = vertice(e, i - 1, j - 2);
      e.vert(P, 3) = vertice(e, i - 1, j - 1);
      e.vert(P, 4) = vertice(e, i - 2, j - 1);
    }
  }
  e.xp.alocar(e.Ntf);
  e.yp.alocar(e.Ntf);
  for (int j = 1; j <= e.N2f; ++j) {
    for (int i = 1; i <= e.N1f; ++i) {
      const auto p = posicao(i - 1.5, j - 1.5);
      e.xp[volume(e, i, j)] = p[0];
      e.yp[volume(e, i, j)] = p[1];
    }
  }
}

// The same mesh with every field array allocated and 0.0.
inline Estado malha(int N1, int N2, double dksi, double deta, const Posicao& posicao) {
  Estado e;
  geometria(e, N1, N2, dksi, deta, posicao);
  alocar_campos(e);
  return e;
}

// Vertices on a lattice: x = a*hx, y = b*hy.
inline Estado malha_cartesiana(int N1, int N2, double hx, double hy, double dksi = 1.0, double deta = 1.0) {
  return malha(N1, N2, dksi, deta, [hx, hy](double a, double b) { return std::array<double, 2>{a * hx, b * hy}; });
}

// A sheared lattice, x = 0.5*a + 0.25*b, y = 0.125*a + 0.5*b: every cell the
// same non-orthogonal parallelogram, every coordinate exact in binary.
inline Estado malha_afim(int N1, int N2) {
  return malha(N1, N2, 1.0, 1.0,
               [](double a, double b) { return std::array<double, 2>{0.5 * a + 0.25 * b, 0.125 * a + 0.5 * b}; });
}

// A curved, sheared mesh: every cell a different non-orthogonal
// quadrilateral, counter-clockwise, with a positive Jacobian.
inline Posicao posicao_torta(int N1, int N2) {
  return [N1, N2](double a, double b) {
    const double s = a / N1, t = b / N2;
    return std::array<double, 2>{s + 0.3 * t + 0.1 * s * t * t, t + 0.2 * s * s - 0.05 * s * t};
  };
}
inline Estado malha_torta(int N1, int N2) { return malha(N1, N2, 1.0 / N1, 1.0 / N2, posicao_torta(N1, N2)); }

}  // namespace calor2d::teste
