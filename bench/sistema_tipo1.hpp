#pragma once
// The discrete system the solver benchmarks time: problem 2 on
// calor2d-malha's type 1 grid of the L-shaped domain (skewed, its cells
// non-orthogonal quadrilaterals), built as a run builds it. A type 1 grid
// takes no time to make at any size, and the sweeps and solutions cost the
// same on any grid of that size.

#include "gerador.hpp"
#include "matematica/seno.hpp"
#include "processamento/processamento.hpp"
#include "variaveis/estado.hpp"

namespace calor2d::bench {

// The system on the grid of N1 x N2 real volumes (N1 even), in a state not
// yet allocated.
inline void montar_tipo1(Estado& e, int N1, int N2) {
  malha::Opcoes o;
  o.N1 = N1;
  o.N2 = N2;
  o.tipo = 1;
  e.pi = pi;
  e.problema = 2;
  malha::carregar_malha(malha::gerar_malha(o), e);
  construir_sistema(e);
}

}  // namespace calor2d::bench
