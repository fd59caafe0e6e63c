#pragma once
// The results listing: its bytes as they are formatted, and the listing
// written and handed to the editor.

#include <functional>
#include <string>
#include <string_view>

#include "variaveis/estado.hpp"

namespace calor2d {

// Takes each piece of the listing in turn; false stops the listing (the
// destination has failed).
using DestinoDaListagem = std::function<bool(std::string_view)>;

// The eight groups of the listing, CR LF after every record, handed to
// `destino` in pieces of whole records.
void escrever_listagem(const Estado& e, const DestinoDaListagem& destino);

// The whole listing at once.
std::string texto_da_listagem(const Estado& e);

// Writes the results listing "<nome_saida>.txt", exactly the bytes above,
// and hands it to the editor.
void relatorio(Estado& e);

}  // namespace calor2d
