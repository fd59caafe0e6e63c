#pragma once
// A name read from the run data file: 120 bytes, blank-padded, as the record
// reader fills it and as the file names are formed from it.

#include <array>
#include <string_view>

namespace calor2d {

inline constexpr int comprimento_nome = 120;
using Nome = std::array<char, comprimento_nome>;

inline Nome nome_em_branco() {
  Nome n;
  n.fill(' ');
  return n;
}

// The name without its leading and trailing blanks.
std::string_view nome_aparado(const Nome& nome);

}  // namespace calor2d
