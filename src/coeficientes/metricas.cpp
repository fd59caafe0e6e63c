#include "coeficientes/coeficientes.hpp"

namespace calor2d {

void metricas(Estado&) {}

}  // namespace calor2d
