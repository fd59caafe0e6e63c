/*
 * Trims the blanks from both ends of a blank-padded name, returning a view into the name's own
 * bytes.
 */
#include "variaveis/nome.hpp"

namespace calor2d {

std::string_view nome_aparado(const Nome& nome) {
  std::string_view v(nome.data(), nome.size());
  const auto primeiro = v.find_first_not_of(' ');
  // An all-blank name gives an empty view.
  if (primeiro == std::string_view::npos) return {};
  const auto ultimo = v.find_last_not_of(' ');
  return v.substr(primeiro, ultimo - primeiro + 1);
}

}  // namespace calor2d
