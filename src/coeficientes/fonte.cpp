#include "coeficientes/coeficientes.hpp"

namespace calor2d {

void fonte_nula(Estado&) {}
void fonte_senoidal(Estado&) {}

}  // namespace calor2d
