#pragma once
// The mesh reading with the machine's free memory given, so that a test can
// show the memory check without depending on the machine.

#include <cstdint>
#include <string>

#include "variaveis/estado.hpp"

namespace calor2d {

void leitura_malha_com_memoria(Estado& e, std::uint64_t disponivel);

// End the run with a READ report on the vertex table file `arquivo` when a
// row holds a vertex number outside 1..Nvt: the rows of the real volumes;
// or those and every row the boundary steps of the grid metrics name.
void conferir_vertices_reais(const Estado& e, const std::string& arquivo);
void conferir_vertices(const Estado& e, const std::string& arquivo);

}  // namespace calor2d
