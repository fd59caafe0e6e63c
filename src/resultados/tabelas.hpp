#pragma once
// The rows of the listing's tables, one per volume 1..Ntf. Every row of a
// table has the same length (the number in 12 columns, each value in w
// columns, CR LF), so that a block of rows can be formatted anywhere without
// the rows before it: blocks are formatted side by side on several threads
// and handed over in order.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "variaveis/campo.hpp"

namespace calor2d {

// Takes each piece of the listing in turn; false stops the listing (the
// destination has failed).
using DestinoDaListagem = std::function<bool(std::string_view)>;

struct Tabela {
  bool numerada = false;  // the volume number as campo_inteiro(12) first
  int w = 0;              // then each value in w columns,
  char* (*campo)(char* p, double valor) = nullptr;  // as this writes it (exponencial_em<w, d>)
  std::vector<const Campo*> colunas;

  // Bytes of one row, CR LF included.
  std::size_t bytes_por_linha() const;
};

// Rows 1..Ntf of `t`, exactly as the record forms write them, handed to
// `destino` in order, in pieces of whole rows of at most half a megabyte.
// With `threads` above 1 that many threads format the blocks while the
// calling thread hands them over, a few blocks ahead at most; each arms its
// own floating-point traps first, as every thread that touches results does.
// False once `destino` has refused a piece; nothing is formatted after it.
bool linhas_da_tabela(const Tabela& t, int Ntf, int threads, const DestinoDaListagem& destino);

}  // namespace calor2d
