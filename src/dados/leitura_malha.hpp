#pragma once
// The mesh reading with the machine's free memory given, so that a test can
// show the memory check without depending on the machine.

#include <cstdint>

#include "variaveis/estado.hpp"

namespace calor2d {

void leitura_malha_com_memoria(Estado& e, std::uint64_t disponivel);

}  // namespace calor2d
