#pragma once
// Point Gauss-Seidel sweeps over the discrete system
//   ap*T(P) = ae*T(E) + aw*T(W) + an*T(N) + as*T(S)
//           + ane*T(NE) + anw*T(NW) + ase*T(SE) + asw*T(SW) + bp
// of every volume but the four corners.

#include "variaveis/campo.hpp"

namespace calor2d {

// itsolver sweeps, each made of five passes in this order: the south row, the
// north row, the west column, the east column, then the real volumes row by
// row. Every new value is used at once by the volumes after it.
void gauss_seidel(Campo& T, const Campo& ap, const Campo& ae, const Campo& aw, const Campo& an,
                  const Campo& as, const Campo& ane, const Campo& anw, const Campo& ase,
                  const Campo& asw, const Campo& bp, int N1f, int N2f, int Ntf, int itsolver);

}  // namespace calor2d
