#pragma once
// The results listing: its bytes as they are formatted, and the listing
// written and handed to the editor.

#include <functional>
#include <string>
#include <string_view>

#include "resultados/tabelas.hpp"
#include "variaveis/estado.hpp"

namespace calor2d {

// The eight groups of the listing, CR LF after every record, handed to
// `destino` in pieces of whole records (the tables' rows formatted on the
// threads threads_do_solver gives).
void escrever_listagem(const Estado& e, const DestinoDaListagem& destino);

// The whole listing at once.
std::string texto_da_listagem(const Estado& e);

// Writes the results listing "<nome_saida>.txt", exactly the bytes above,
// and hands it to the editor.
void relatorio(Estado& e);

}  // namespace calor2d
