#pragma once
// The mesh reading with the machine's free memory given, so that a test can
// show the memory check without depending on the machine.

#include <cstdint>
#include <string>

#include "dados/entrada.hpp"
#include "variaveis/estado.hpp"

namespace calor2d {

// The three mesh files: the base name followed by these.
inline constexpr const char* sufixo_cabecalho = ".txt";
inline constexpr const char* sufixo_tabela = "_vert_fict.txt";
inline constexpr const char* sufixo_centroides = "_cent_fict.txt";

void leitura_malha_com_memoria(Estado& e, std::uint64_t disponivel);

// The reading of each file, already open: the header and vertices (the
// counts, the check of the machine's free memory `disponivel`, the mesh
// arrays), the vertex table, the centroids.
void ler_cabecalho(Estado& e, Entrada& f, std::uint64_t disponivel);
void ler_tabela(Estado& e, Entrada& f);
void ler_centroides(Estado& e, Entrada& f);

// End the run with a READ report on the vertex table file `arquivo` when a
// row holds a vertex number outside 1..Nvt: the rows of the real volumes;
// or those and every row the boundary steps of the grid metrics name.
void conferir_vertices_reais(const Estado& e, const std::string& arquivo);
void conferir_vertices(const Estado& e, const std::string& arquivo);

}  // namespace calor2d
