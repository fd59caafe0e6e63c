#pragma once
// Discretisation steps: grid metrics, the 9-point equations of the real
// volumes, the source term and the boundary equations of the fictitious ring.

#include "variaveis/estado.hpp"

namespace calor2d {

void metricas(Estado& e);
void coeficientes_internos(Estado& e);
void coeficientes_ficticios(Estado& e);
void fonte_nula(Estado& e);
void fonte_senoidal(Estado& e);
void contorno_linear(Estado& e);
void contorno_senoidal(Estado& e);

}  // namespace calor2d
