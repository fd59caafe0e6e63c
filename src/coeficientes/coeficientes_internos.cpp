#include "coeficientes/coeficientes.hpp"

namespace calor2d {

void coeficientes_internos(Estado&) {}

}  // namespace calor2d
