#pragma once
// The discrete system of one run as a solver sees it: the equation of every
// volume P = 1 .. Ntf,
//   ap*T(P) = ae*T(E) + aw*T(W) + an*T(N) + as*T(S)
//           + ane*T(NE) + anw*T(NW) + ase*T(SE) + asw*T(SW) + bp,
// as the temperature field a solver updates, the nine coefficient arrays and
// the independent term, all indexed by volume number, with the counts of the
// grid. A view: it owns nothing, and the arrays outlive it.

#include "variaveis/campo.hpp"
#include "variaveis/estado.hpp"

namespace calor2d {

struct SistemaDiscreto {
  Campo& T;  // the only array a solver writes
  const Campo &ap, &ae, &aw, &an, &as, &ane, &anw, &ase, &asw, &bp;
  int N1f, N2f, Ntf;  // volumes along ksi and eta, fictitious included; N1f*N2f
};

// The system held by the state of a run.
inline SistemaDiscreto sistema_discreto(Estado& e) {
  return {e.T, e.ap, e.ae, e.aw, e.an, e.as, e.ane, e.anw, e.ase, e.asw, e.bp, e.N1f, e.N2f, e.Ntf};
}

}  // namespace calor2d
