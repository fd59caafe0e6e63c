#pragma once
// The shared state of a run: every step reads and writes these variables,
// and they live from the start of the run to its end. Scalars start at zero;
// arrays are allocated once, when their sizes are known.

#include "variaveis/campo.hpp"
#include "variaveis/nome.hpp"

namespace calor2d {

struct Estado {
  // Run data file.
  Nome nome_entrada = nome_em_branco();  // base name of the mesh files
  Nome nome_saida = nome_em_branco();    // base name of the results listing
  int problema = 0;            // 1 = linear Laplace, 2 = sinusoidal Poisson
  int itsolver = 0;            // sweeps per solver call
  int itmax = 0;               // solver calls
  int lista_metricas = 0;      // 1 = list the metric tables
  int lista_coeficientes = 0;  // 1 = list the coefficient table

  // Mesh counts and geometry.
  int N1 = 0, N2 = 0;    // real volumes along ksi, along eta
  int N1v = 0, N2v = 0;  // vertices along ksi, along eta
  int tipo_malha = 0;    // 1 = straight segments, 2 = elliptic equations
  double deta = 0.0;     // computational spacing along eta
  double dksi = 0.0;     // computational spacing along ksi
  int N1f = 0, N2f = 0;  // N1+2, N2+2
  int Nt = 0;            // N1*N2 real volumes
  int Ntf = 0;           // N1f*N2f volumes in all
  int Nvt = 0;           // N1v*N2v vertices
  Campo x, y;            // vertex coordinates, 1..Nvt
  TabelaVertices vert;   // corner vertices of each volume, 1..Ntf by 1..4
  Campo xp, yp;          // centroids of every volume, 1..Ntf

  double pi = 0.0;

  // Field arrays, 1..Ntf. Metric derivatives on the east (e) and north (n)
  // faces, tensor components, Jacobians at the centre (p) and on the faces.
  Campo x_ksi_e, y_eta_e, y_ksi_e, x_eta_e;
  Campo x_ksi_n, y_eta_n, y_ksi_n, x_eta_n;
  Campo beta_n, beta_e, gama, alpha;
  Campo Je, Jn, Jp;
  // Source, independent term and the nine coefficients of each equation.
  Campo S, bp, ap, aw, an, as, ane, anw, ase, asw, ae;
  // Analytical and numerical temperature.
  Campo Ta, T;

  // Results.
  double Tm_num = 0.0;
  double Tm_an = 0.0;
  double area_total = 0.0;
};

}  // namespace calor2d
