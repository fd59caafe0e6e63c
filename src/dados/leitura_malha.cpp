#include "dados/dados.hpp"

namespace calor2d {

void leitura_malha(Estado&) {}

}  // namespace calor2d
