#include "dados/dados.hpp"

namespace calor2d {

void leitura_dados(Estado&) {}

}  // namespace calor2d
