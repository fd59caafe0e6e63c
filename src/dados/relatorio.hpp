#pragma once
// The bytes of the results listing, apart from writing them: relatorio
// writes exactly these.

#include <string>

#include "variaveis/estado.hpp"

namespace calor2d {

// The eight groups of the listing, CR LF after every record.
std::string texto_da_listagem(const Estado& e);

}  // namespace calor2d
