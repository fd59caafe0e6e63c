#pragma once
// Input and output steps of the run: the run data file, the mesh files and
// the results listing.

#include "variaveis/estado.hpp"

namespace calor2d {

class Entrada;

// Hands "dados_poisson.txt" to the editor, then reads its seven values.
void leitura_dados(Estado& e);
// The seven read statements of the run data file, from `f` already open.
void ler_dados(Estado& e, Entrada& f);

// Reads the three mesh files: counts, vertices, vertex table, centroids.
void leitura_malha(Estado& e);

// Writes the results listing and hands it to the editor.
void relatorio(Estado& e);

}  // namespace calor2d
