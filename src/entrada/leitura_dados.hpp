#pragma once
// The run data file "dados_poisson.txt": its seven values, each the first
// value of its own line.

#include "entrada/entrada.hpp"
#include "variaveis/estado.hpp"

namespace calor2d {

// Hands "dados_poisson.txt" to the editor, then reads its seven values.
void leitura_dados(Estado& e);
// The seven read statements of the run data file, from `f` already open.
void ler_dados(Estado& e, Entrada& f);

}  // namespace calor2d
