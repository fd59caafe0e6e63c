#pragma once
// Read statements over a large file of numbers: the mesh files hold
// millions of records of two reals or five integers each.
//
// A statement whose first record is plain (blanks and tabs around decimal
// numbers, up to the line end after its last needed value, so no quote,
// slash, asterisk, comma or repeat) is taken from the block in place: each
// value converted as the general reader converts it, the floating-point
// traps held once for the whole file instead of once per number. Any other
// statement, and any plain one whose values do not all convert, is read by
// the general reader (leitura_lista.hpp) from the same record: the same
// items, the same position after it, the same failure and report, line
// numbers included.

#include <initializer_list>
#include <span>

#include "entrada/entrada.hpp"
#include "entrada/leitura_lista.hpp"
#include "plataforma/ponto_flutuante.hpp"

namespace calor2d {

class LeituraRapida {
 public:
  // Holds the floating-point traps of the calling thread until destroyed:
  // nothing but the statements may compute meanwhile.
  explicit LeituraRapida(Entrada& f);
  ~LeituraRapida();
  LeituraRapida(const LeituraRapida&) = delete;
  LeituraRapida& operator=(const LeituraRapida&) = delete;

  // One statement, as ler_lista; never ends the run.
  ResultadoLista ler(std::span<const Item> itens);
  // One statement, as leitura_lista: any failure ends the run.
  ResultadoLista leitura(std::initializer_list<Item> itens);

 private:
  bool registro_simples(std::span<const Item> itens, ResultadoLista& r);

  Entrada& f_;
  AmbienteFP ambiente_;
};

}  // namespace calor2d
