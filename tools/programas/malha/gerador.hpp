#pragma once
// Grids of the L-shaped domain (the unit square without its upper-right
// quarter) in the orientation calor2d's boundary values assume:
//
//   south line (eta = first vertex row): down x = 0 from (0, 1) to (0, 0),
//     then along y = 0 to (1, 0), N1 faces of length 2/N1;
//   north line (eta = last vertex row): down x = 0.5 from (0.5, 1) to
//     (0.5, 0.5), then along y = 0.5 to (1, 0.5), N1 faces of length 1/N1;
//   west line (ksi = first vertex column): y = 1 from x = 0 to x = 0.5;
//   east line (ksi = last vertex column): x = 1 from y = 0 to y = 0.5,
//     N2 faces of length 0.5/N2 each.
//
// N1 is even, so that both corners of the L are vertices. Vertex (a, b),
// a = 1..N1v along ksi and b = 1..N2v along eta, has the number
// k = a + (b-1)*N1v. Volume (i, j) has the number P = i + (j-1)*(N1+2),
// counting the ring of fictitious volumes; the real volume (i, j) has the
// corners (i-1, j-1), (i, j-1), (i, j), (i-1, j), counter-clockwise from the
// south-west.
//
// Type 1 places the interior vertices evenly on the straight segments that
// join matching south and north vertices. Type 2 starts from type 1 and
// solves the Winslow equations (Thompson, Thames and Mastin)
//   alpha x_ksiksi - 2 beta x_ksieta + gama x_etaeta = 0, same for y,
//   alpha = x_eta^2 + y_eta^2, beta = x_ksi x_eta + y_ksi y_eta,
//   gama = x_ksi^2 + y_ksi^2,
// by point Gauss-Seidel with the boundary fixed.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "geometria/geometria.hpp"
#include "variaveis/estado.hpp"

namespace calor2d::malha {

struct Opcoes {
  int N1 = 12;                 // faces along the south and north lines (even, >= 2)
  int N2 = 4;                  // faces along the west and east lines (>= 1)
  int tipo = 2;                // 1 = straight segments, 2 = elliptic
  double dksi = 1.0;           // computational spacing along ksi, written to the header
  double deta = 1.0;           // computational spacing along eta, written to the header
  double tolerancia = 1e-12;   // type 2: largest vertex move of a sweep that ends the iteration
  int max_iteracoes = 200000;  // type 2: sweeps allowed
};

struct Malha {
  int N1 = 0, N2 = 0, N1v = 0, N2v = 0, tipo = 0;
  double deta = 0.0, dksi = 0.0;
  std::vector<double> x, y;             // vertex k at index k-1
  std::vector<std::array<int, 4>> vert;  // volume P at index P-1: sw, se, ne, nw; fictitious rows 0
  std::vector<double> xp, yp;           // centroid of volume P at index P-1
  bool convergiu = true;                // type 2: the iteration reached the tolerance
  int iteracoes = 0;                    // type 2: sweeps done
  double ultima_variacao = 0.0;         // type 2: largest vertex move of the last sweep
};

// The grid the options describe. Throws std::invalid_argument, with a
// one-line message for people that names the option of calor2d-malha, when
// an option is out of its range. `a_cada_varredura`, when given, is told the
// number of each elliptic sweep as it ends: the progress of a long grid.
Malha gerar_malha(const Opcoes& o, const std::function<void(int)>& a_cada_varredura = {});

// Number of vertex (a, b) and of volume (i, j).
inline int numero_vertice(const Malha& m, int a, int b) { return a + (b - 1) * m.N1v; }
inline int numero_volume(const Malha& m, int i, int j) { return i + (j - 1) * (m.N1 + 2); }

// The corners of real volume P: south-west, south-east, north-east,
// north-west.
geometria::Cantos cantos(const Malha& m, int P);

// The first real volume (in volume-number order) that is folded, its
// Jacobian not positive somewhere (geometria::dobrado), or 0 when every
// cell is sound.
int primeira_celula_dobrada(const Malha& m);

// Fills the state exactly as reading the three files would: N1, N2, N1v,
// N2v, tipo_malha, deta, dksi, N1f, N2f, Nt, Ntf, Nvt, and the arrays x, y,
// vert, xp, yp (which must not be allocated yet).
void carregar_malha(const Malha& m, Estado& e);

// The contents of the three files, in the format calor2d reads: every real
// with 17 significant digits, so that it reads back as the same double.
std::string texto_cabecalho(const Malha& m);
std::string texto_vertices(const Malha& m);
std::string texto_centroides(const Malha& m);

// Writes <base>.txt, <base>_vert_fict.txt and <base>_cent_fict.txt, each
// all or nothing. Throws std::runtime_error, with a one-line message, when a
// cell is folded (nothing is written then) or a file cannot be written.
void gravar_malha(const Malha& m, const std::string& base);

}  // namespace calor2d::malha
