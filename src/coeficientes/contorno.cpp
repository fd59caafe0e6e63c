#include "coeficientes/coeficientes.hpp"

namespace calor2d {

void coeficientes_ficticios(Estado&) {}
void contorno_linear(Estado&) {}
void contorno_senoidal(Estado&) {}

}  // namespace calor2d
