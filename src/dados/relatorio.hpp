#pragma once
// The bytes of the results listing, apart from writing them: relatorio
// writes exactly these, as they are formatted.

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

}  // namespace calor2d
