// Grid metrics: the derivatives of the mapping (ksi, eta) -> (x, y) on the
// east and north faces of every volume, the metric tensor components and the
// Jacobians, all from the vertex coordinates.
//
// Every derivative is a difference of two vertex coordinates divided by one
// computational spacing, or a mean of such differences. A face quantity
// stored under volume P belongs to its east face (suffix e, shared with P+1)
// or to its north face (suffix n, shared with P+N1f); the west and south
// boundary faces of the domain are therefore stored under the fictitious
// west column and south row. The fictitious ring carries copies of the
// derivatives of the real volumes next to it, so that the four-term means of
// the cross derivatives collapse, on a boundary face, to the two values of
// the real volume beside it.
//
// Each loop over the whole grid shares its rows among the run's threads
// (servicos/paralelo.hpp): within a step every volume is computed from what
// earlier steps wrote, so the values are those of one thread, bit for bit.
//
// Volume numbers are formed in 64 bits: (j-1)*N1f + i and the neighbours of
// the last volumes may approach the top of the 4-byte range.

#include <string>

#include "coeficientes/coeficientes.hpp"
#include "servicos/paralelo.hpp"
#include "variaveis/malha.hpp"

namespace calor2d {

namespace {

using Volume = long long;

Volume numero_volume(long long i, long long j, long long n1f) { return (j - 1) * n1f + i; }

// alpha = x_eta^2 + y_eta^2 and beta = x_ksi*x_eta + y_ksi*y_eta on the east
// face of P.
void tensor_leste(Estado& e, Volume P) {
  e.alpha[P] = e.x_eta_e[P] * e.x_eta_e[P] + e.y_eta_e[P] * e.y_eta_e[P];
  e.beta_e[P] = e.x_ksi_e[P] * e.x_eta_e[P] + e.y_ksi_e[P] * e.y_eta_e[P];
}

// gama = x_ksi^2 + y_ksi^2 and beta = x_ksi*x_eta + y_ksi*y_eta on the north
// face of P.
void tensor_norte(Estado& e, Volume P) {
  e.gama[P] = e.x_ksi_n[P] * e.x_ksi_n[P] + e.y_ksi_n[P] * e.y_ksi_n[P];
  e.beta_n[P] = e.x_ksi_n[P] * e.x_eta_n[P] + e.y_ksi_n[P] * e.y_eta_n[P];
}

}  // namespace

void metricas(Estado& e) {
  const long long n1f = e.N1f;
  const long long n2f = e.N2f;
  const double deta = e.deta;
  const double dksi = e.dksi;
  const Campo& x = e.x;
  const Campo& y = e.y;

  // No coordinate is looked up before every corner the steps read is known
  // to be a vertex of the mesh.
  conferir_vertices_reais(e, std::string(nome_aparado(e.nome_entrada)) + sufixo_tabela);

  // 1. Every derivative starts at 0: what no later step writes stays 0.
  //    Arrays fresh from their allocation are cleared without a touch.
  for (Campo* c : {&e.x_ksi_e, &e.y_ksi_e, &e.x_ksi_n, &e.y_ksi_n, &e.x_eta_e, &e.y_eta_e, &e.x_eta_n, &e.y_eta_n})
    c->zerar();

  // 2. The east face of a real volume runs from its south-east to its
  //    north-east corner (a step along eta); its north face from its
  //    north-west to its north-east corner (a step along ksi).
  por_linhas(2, n2f - 1, n1f, [&](long long j_de, long long j_ate) {
    for (long long j = j_de; j <= j_ate; ++j) {
      for (long long i = 2; i <= n1f - 1; ++i) {
        const Volume P = numero_volume(i, j, n1f);
        const int se = e.vert(P, 2), ne = e.vert(P, 3), nw = e.vert(P, 4);
        e.x_eta_e[P] = (x[ne] - x[se]) / deta;
        e.y_eta_e[P] = (y[ne] - y[se]) / deta;
        e.x_ksi_n[P] = (x[ne] - x[nw]) / dksi;
        e.y_ksi_n[P] = (y[ne] - y[nw]) / dksi;
      }
    }
  });

  // 3. South boundary faces, under the south row: the south side of the
  //    real volume above, from its south-west to its south-east corner.
  //    Without a real row (N2 = 0) there is no volume above and no face.
  for (long long i = 2; n2f >= 3 && i <= n1f - 1; ++i) {
    const Volume P = i;
    const Volume Q = P + n1f;
    const int sw = e.vert(Q, 1), se = e.vert(Q, 2);
    e.x_ksi_n[P] = (x[se] - x[sw]) / dksi;
    e.y_ksi_n[P] = (y[se] - y[sw]) / dksi;
  }

  // 4. The east column repeats the ksi-derivatives of its west neighbour.
  for (long long j = 1; j <= n2f - 1; ++j) {
    const Volume P = j * n1f;
    e.x_ksi_n[P] = e.x_ksi_n[P - 1];
    e.y_ksi_n[P] = e.y_ksi_n[P - 1];
  }

  // 5. The west column repeats the ksi-derivatives of its east neighbour.
  for (long long j = 1; j <= n2f - 1; ++j) {
    const Volume P = numero_volume(1, j, n1f);
    e.x_ksi_n[P] = e.x_ksi_n[P + 1];
    e.y_ksi_n[P] = e.y_ksi_n[P + 1];
  }

  // 6. West boundary faces, under the west column: the west side of the
  //    real volume to the east, from its south-west to its north-west corner.
  //    Without a real column (N1 = 0) there is no volume to the east.
  for (long long j = 2; n1f >= 3 && j <= n2f - 1; ++j) {
    const Volume P = numero_volume(1, j, n1f);
    const Volume Q = P + 1;
    const int sw = e.vert(Q, 1), nw = e.vert(Q, 4);
    e.x_eta_e[P] = (x[nw] - x[sw]) / deta;
    e.y_eta_e[P] = (y[nw] - y[sw]) / deta;
  }

  // 7. The south row repeats the eta-derivatives of the row above it.
  for (long long i = 1; i <= n1f - 1; ++i) {
    const Volume P = i;
    e.x_eta_e[P] = e.x_eta_e[P + n1f];
    e.y_eta_e[P] = e.y_eta_e[P + n1f];
  }

  // 8. The north row repeats the eta-derivatives of the row below it.
  for (long long i = 1; i <= n1f - 1; ++i) {
    const Volume P = numero_volume(i, n2f, n1f);
    e.x_eta_e[P] = e.x_eta_e[P - n1f];
    e.y_eta_e[P] = e.y_eta_e[P - n1f];
  }

  // 9. Ksi-derivatives on an east face: the mean of the four north-face
  //    values at the face's two ends (the north faces of P and P+1 and of
  //    the volumes below them), north fictitious row included.
  por_linhas(2, n2f, n1f, [&](long long j_de, long long j_ate) {
    for (long long j = j_de; j <= j_ate; ++j) {
      for (long long i = 1; i <= n1f - 1; ++i) {
        const Volume P = numero_volume(i, j, n1f);
        e.x_ksi_e[P] = 0.25 * (e.x_ksi_n[P - n1f] + e.x_ksi_n[P + 1] + e.x_ksi_n[P] + e.x_ksi_n[P - n1f + 1]);
        e.y_ksi_e[P] = 0.25 * (e.y_ksi_n[P + 1] + e.y_ksi_n[P] + e.y_ksi_n[P - n1f + 1] + e.y_ksi_n[P - n1f]);
      }
    }
  });

  // 10. Eta-derivatives on a north face: the mean of the four east-face
  //     values at the face's two ends (the east faces of P and P+N1f and of
  //     the volumes west of them), east fictitious column included.
  por_linhas(1, n2f - 1, n1f, [&](long long j_de, long long j_ate) {
    for (long long j = j_de; j <= j_ate; ++j) {
      for (long long i = 2; i <= n1f; ++i) {
        const Volume P = numero_volume(i, j, n1f);
        e.x_eta_n[P] = 0.25 * (e.x_eta_e[P + n1f - 1] + e.x_eta_e[P - 1] + e.x_eta_e[P + n1f] + e.x_eta_e[P]);
        e.y_eta_n[P] = 0.25 * (e.y_eta_e[P + n1f - 1] + e.y_eta_e[P - 1] + e.y_eta_e[P + n1f] + e.y_eta_e[P]);
      }
    }
  });

  // 11. Tensor components on the own faces of the real volumes.
  por_linhas(2, n2f - 1, n1f, [&](long long j_de, long long j_ate) {
    for (long long j = j_de; j <= j_ate; ++j) {
      for (long long i = 2; i <= n1f - 1; ++i) {
        const Volume P = numero_volume(i, j, n1f);
        tensor_leste(e, P);
        tensor_norte(e, P);
      }
    }
  });

  // 12. West boundary faces.
  for (long long j = 2; j <= n2f - 1; ++j) tensor_leste(e, numero_volume(1, j, n1f));

  // 13. South boundary faces.
  for (long long i = 1; i <= n1f - 1; ++i) tensor_norte(e, i);

  // 14. Centre Jacobian, 1 / (x_ksi*y_eta - x_eta*y_ksi), with each
  //     derivative the mean of the volume's two opposite faces.
  e.Jp.zerar();
  por_linhas(2, n2f - 1, n1f, [&](long long j_de, long long j_ate) {
    for (long long j = j_de; j <= j_ate; ++j) {
      for (long long i = 2; i <= n1f - 1; ++i) {
        const Volume P = numero_volume(i, j, n1f);
        const double x_ksi_p = 0.5 * (e.x_ksi_n[P - n1f] + e.x_ksi_n[P]);
        const double y_ksi_p = 0.5 * (e.y_ksi_n[P - n1f] + e.y_ksi_n[P]);
        const double x_eta_p = 0.5 * (e.x_eta_e[P - 1] + e.x_eta_e[P]);
        const double y_eta_p = 0.5 * (e.y_eta_e[P - 1] + e.y_eta_e[P]);
        e.Jp[P] = 1.0 / (x_ksi_p * y_eta_p - x_eta_p * y_ksi_p);
      }
    }
  });

  // 15. Face Jacobians, the mean of the two volumes sharing the face. A
  //     fictitious volume has Jp = 0, so a boundary face gets half the
  //     real value here and the whole one in step 16.
  e.Je.zerar();
  e.Jn.zerar();
  por_linhas(1, n2f - 1, n1f, [&](long long j_de, long long j_ate) {
    for (long long j = j_de; j <= j_ate; ++j) {
      for (long long i = 1; i <= n1f - 1; ++i) {
        const Volume P = numero_volume(i, j, n1f);
        e.Je[P] = 0.5 * (e.Jp[P + 1] + e.Jp[P]);
        e.Jn[P] = 0.5 * (e.Jp[P + n1f] + e.Jp[P]);
      }
    }
  });

  // 16. Boundary faces take the centre Jacobian of the real volume beside
  //     them: west, east, south, north.
  for (long long j = 2; j <= n2f - 1; ++j) {
    const Volume P = numero_volume(1, j, n1f);
    e.Je[P] = e.Jp[P + 1];
  }
  for (long long j = 2; j <= n2f - 1; ++j) {
    const Volume P = j * n1f - 1;
    e.Je[P] = e.Jp[P];
  }
  for (long long i = 2; i <= n1f - 1; ++i) e.Jn[i] = e.Jp[i + n1f];
  for (long long i = 2; i <= n1f - 1; ++i) {
    const Volume P = numero_volume(i, n2f - 1, n1f);
    e.Jn[P] = e.Jp[P];
  }
}

}  // namespace calor2d
