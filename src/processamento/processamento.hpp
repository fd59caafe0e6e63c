#pragma once
// The two stages of a run, and the steps of the processing stage that
// build and solve the discrete system.

#include <cstdint>

#include "variaveis/estado.hpp"

namespace calor2d {

// Reads the input, builds the discrete system and solves it.
void etapa_processamento(Estado& e);
// Analytical field, mean temperatures, results listing.
void etapa_pos_processamento(Estado& e);

// The discrete system of the mesh in `e` (with pi and problema set), as a
// run builds it: the 28 field arrays allocated, the grid metrics, every
// coefficient, source, independent term and temperature set to 0.0, then
// the equations of the real volumes and of the fictitious ring, with the
// source and boundary values of the problem.
void construir_sistema(Estado& e);
// The same with the machine's free memory given (fuzzing).
void construir_sistema_com_memoria(Estado& e, std::uint64_t disponivel);

// Steps of the processing stage.
void alocar_campos(Estado& e);
// The same with the machine's free memory given (tests, fuzzing).
void alocar_campos_com_memoria(Estado& e, std::uint64_t disponivel);
void zerar_sistema(Estado& e);
void montar_sistema(Estado& e);
void resolver(Estado& e);

}  // namespace calor2d
