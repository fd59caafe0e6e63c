#include "dados/dados.hpp"

namespace calor2d {

void relatorio(Estado&) {}

}  // namespace calor2d
