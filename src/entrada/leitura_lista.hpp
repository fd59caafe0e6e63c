#pragma once
// Free-form read statements: one statement fills an ordered list of items
// (4-byte integers, 8-byte reals, 120-byte names) from the values written in
// an input file, separated by blanks, tabs, commas or line ends.
//
// A statement starts at the beginning of a record. Each value is plain
// (up to the next blank, tab, comma, slash or line end), quoted ('...' or
// "...", a doubled quote standing for one) or parenthesised. r*c stands for
// r copies of c, r* for r null values; c is plain, whatever its first
// character (1*'a b' is the value 'a). A null value (a lone comma, r*, an
// empty quoted value for a name) leaves its item unchanged. A slash ends the
// statement, leaving the remaining items unchanged. When the statement is
// done, the rest of its last record is passed over, unless its last value
// was ended by the line end itself. Plain values of any length are read.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "entrada/entrada.hpp"
#include "servicos/falha.hpp"
#include "variaveis/nome.hpp"

namespace calor2d {

// Why a statement could not be completed. Each error is reported as the
// failure codigo_do_erro gives it.
enum class ErroLista {
  nenhum,
  fim_do_arquivo,          // the file ended while a value was still needed
  arquivo_ilegivel,        // the system could not read the file
  inteiro_fora_da_faixa,   // an integer (or repeat count) lies in -2147483648 .. 2147483647
  inteiro_invalido,        // an integer is [sign] digits, b#digits or #digits, digits below the base
  repeticao_invalida,      // a repeat count is written by the integer rules
  dois_sustenidos,         // an integer holds at most one #
  base_fora_da_faixa,      // the base of b#digits lies in 2 .. 36
  real_fora_da_faixa,      // a real lies within the 8-byte range
  real_invalido,           // a real is [sign] digits[.digits] [exponent], a digit on one side of the point
  repeticao_nula,          // a repeat count is at least 1 (not 0, missing or negative)
  segundo_asterisco,       // a repeated value holds one asterisk only
  numero_entre_aspas,      // a number is never quoted
  numero_entre_parenteses  // a number is never parenthesised
};

// The failure a reader error is reported as.
Codigo codigo_do_erro(ErroLista erro);

// One item of a statement: where its value goes and how people know it
// ("itmax", or "x" with index 17 for x(17)).
struct Item {
  Item(int& v, std::string_view nome_, std::int64_t indice_ = 0) : destino(&v), nome(nome_), indice(indice_) {}
  Item(double& v, std::string_view nome_, std::int64_t indice_ = 0) : destino(&v), nome(nome_), indice(indice_) {}
  Item(Nome& v, std::string_view nome_, std::int64_t indice_ = 0) : destino(&v), nome(nome_), indice(indice_) {}

  std::variant<int*, double*, Nome*> destino;
  std::string_view nome;
  std::int64_t indice = 0;  // 0: the name alone
};

// How a statement went.
struct ResultadoLista {
  ErroLista erro = ErroLista::nenhum;
  std::size_t item = 0;           // on failure, the item (from 0) that was being filled
  std::int64_t linha = 0;         // record of the first value (success) or of the failure
  std::string encontrado;         // on a conversion failure, the value as written
  std::uint64_t preenchidos = 0;  // bit i set: item i (< 64) received a value
};

// One read statement on `f`; never ends the run. On failure the items
// filled before it keep their new values.
ResultadoLista ler_lista(Entrada& f, std::span<const Item> itens);

// The report of a failed statement: the file, and what was expected, where
// and what was found.
Falha falha_da_leitura(const Entrada& f, std::span<const Item> itens, const ResultadoLista& r);

// One read statement on `f`; any failure ends the run with its report.
ResultadoLista leitura_lista(Entrada& f, std::initializer_list<Item> itens);

// Conversions of one plain value, as a statement applies them.
ErroLista converter_inteiro(std::string_view texto, int& valor);
ErroLista converter_real(std::string_view texto, double& valor);

}  // namespace calor2d
