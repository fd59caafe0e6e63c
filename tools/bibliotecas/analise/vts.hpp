#pragma once
// ParaView's file of a grid (VTK XML StructuredGrid) and the cell fields
// the judges write in it.

#include <functional>
#include <string>
#include <vector>

#include "variaveis/estado.hpp"

namespace calor2d::analise {

// A cell field of a ParaView file: its name and its value on real volume P.
struct CampoCelula {
  std::string nome;
  std::function<double(long long P)> valor;
};

// The cell fields both programs write, named as ParaView's Calculator takes
// names in its expressions (letters, digits and underscores; "T-Ta" would
// read as T minus Ta): T (the field `T`), Ta and T_minus_Ta; area and
// non_orthogonality, in the grid's orientation. The fields refer to `e`
// and `T`, which must outlive them.
std::vector<CampoCelula> campos_da_solucao(const Estado& e, const Campo& T);
std::vector<CampoCelula> campos_da_malha(const Estado& e);

// The number of grid point (a, b), a = 0..N1 along ksi and b = 0..N2 along
// eta, through the vertex table: a corner of the real volumes around it, so
// that the mesh's own vertex numbering does not matter.
int vertice_da_grade(const Estado& e, long long a, long long b);

// Appends the value with 17 significant digits (printf's %.17g), so that
// reading it back gives the same double.
void acrescentar_real(std::string& s, double v);

// VTK XML StructuredGrid of the grid in `e`: the vertices as points and the
// given fields as cell data, the first one the active scalars.
std::string arquivo_vts(const Estado& e, const std::vector<CampoCelula>& campos);

}  // namespace calor2d::analise
