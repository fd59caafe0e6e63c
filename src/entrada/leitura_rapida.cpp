#include "entrada/leitura_rapida.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "matematica/real_mais_proximo.hpp"

namespace calor2d {

namespace {

// The most items a statement may have to take the short path; the program's
// statements have two or five.
constexpr std::size_t mais_itens = 8;

bool digito(char c) { return c >= '0' && c <= '9'; }

// Byte classes of a plain record: the characters of a decimal number (with
// the exponent letters of both forms and the signs), the blanks that part
// values, the line end; anything else sends the statement to the general
// reader.
enum Classe : unsigned char { outro, de_numero, branco, fim_de_linha };

constexpr std::array<Classe, 256> classes = [] {
  std::array<Classe, 256> c{};
  for (const char n : std::string_view("0123456789.+-eEdD")) c[static_cast<unsigned char>(n)] = de_numero;
  c[' '] = c['\t'] = branco;
  c['\r'] = c['\n'] = fim_de_linha;
  return c;
}();

Classe classe(char c) { return classes[static_cast<unsigned char>(c)]; }

// [sign] up to nine digits: an integer that cannot leave the 4-byte range,
// whose value is plainly its digits; anything else (a sign alone, longer
// numbers, letters) goes through converter_inteiro.
bool converter_inteiro_curto(std::string_view t, int& valor) {
  const bool sinal = t[0] == '+' || t[0] == '-';
  const std::size_t digitos = t.size() - (sinal ? 1 : 0);
  if (digitos == 0 || digitos > 9) return converter_inteiro(t, valor) == ErroLista::nenhum;
  int v = 0;
  for (std::size_t i = sinal ? 1 : 0; i < t.size(); ++i) {
    if (!digito(t[i])) return converter_inteiro(t, valor) == ErroLista::nenhum;
    v = v * 10 + (t[i] - '0');
  }
  valor = t[0] == '-' ? -v : v;
  return true;
}

// [sign] digits [. digits] [(e | E) [sign] digits] with a digit before or
// after the point: a real as from_chars reads it. converter_real writes
// such a text unchanged, but for E made e (from_chars takes either), so the
// two paths give the same double.
bool forma_de_from_chars(std::string_view t) {
  std::size_t i = 0;
  const std::size_t n = t.size();
  const auto digitos = [&] {
    const std::size_t inicio = i;
    while (i < n && digito(t[i])) ++i;
    return i - inicio;
  };
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t mantissa = digitos();
  if (i < n && t[i] == '.') {
    ++i;
    mantissa += digitos();
  }
  if (mantissa == 0) return false;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    if (digitos() == 0) return false;
  }
  return i == n;
}

// A real with the traps already held: the usual form straight to the
// conversion, the others (D exponents, 1.5-3) through converter_real.
bool converter_real_sem_armadilhas(std::string_view texto, double& valor) {
  if (!forma_de_from_chars(texto)) return converter_real(texto, valor) == ErroLista::nenhum;
  const double v = real_mais_proximo_sem_armadilhas(texto);
  if (std::isinf(v)) return false;  // beyond the 8-byte range
  valor = v;
  return true;
}

// The value of one item, kept aside until every item of the statement has
// converted (only the member of the item's kind is ever read).
struct Convertido {
  int inteiro;
  double real;
};

}  // namespace

LeituraRapida::LeituraRapida(Entrada& f) : f_(f), ambiente_(suspender_armadilhas()) {}

LeituraRapida::~LeituraRapida() {
  limpar_excecoes();
  restaurar_armadilhas(ambiente_);
}

// The items' values from the current record, when it is plain up to the
// line end after the last one and every value converts: then the items are
// filled and the position moves to the next record. Otherwise nothing
// changes and false is returned.
bool LeituraRapida::registro_simples(std::span<const Item> itens, ResultadoLista& r) {
  if (itens.empty() || itens.size() > mais_itens) return false;
  for (const Item& item : itens)
    if (std::holds_alternative<Nome*>(item.destino)) return false;
  const std::string_view registro = f_.registro_inteiro();
  if (registro.empty()) return false;
  // The record ends with its line feed, which stops every scan below.
  const char* p = registro.data();
  Convertido valores[mais_itens];  // filled before read: no need to clear them
  for (std::size_t i = 0; i < itens.size(); ++i) {
    while (classe(*p) == branco) ++p;
    const char* const inicio = p;
    while (classe(*p) == de_numero) ++p;
    // A value ends at a blank, a tab or the line end (CR or LF); an empty
    // one means the record ended first or holds something else.
    if (p == inicio || classe(*p) == outro) return false;
    const std::string_view texto(inicio, static_cast<std::size_t>(p - inicio));
    const bool convertido = std::holds_alternative<int*>(itens[i].destino)
                                ? converter_inteiro_curto(texto, valores[i].inteiro)
                                : converter_real_sem_armadilhas(texto, valores[i].real);
    if (!convertido) return false;
  }
  for (std::size_t i = 0; i < itens.size(); ++i) {
    if (int* const* inteiro = std::get_if<int*>(&itens[i].destino))
      **inteiro = valores[i].inteiro;
    else
      *std::get<double*>(itens[i].destino) = valores[i].real;
  }
  r = ResultadoLista{};
  r.linha = f_.linha();
  r.preenchidos = (std::uint64_t{1} << itens.size()) - 1;
  f_.passar_registro(registro.size());
  return true;
}

ResultadoLista LeituraRapida::ler(std::span<const Item> itens) {
  ResultadoLista r;
  if (registro_simples(itens, r)) return r;
  return ler_lista(f_, itens);
}

ResultadoLista LeituraRapida::leitura(std::initializer_list<Item> itens) {
  const std::span<const Item> lista(itens.begin(), itens.size());
  ResultadoLista r = ler(lista);
  if (r.erro != ErroLista::nenhum) encerrar(falha_da_leitura(f_, lista, r));
  return r;
}

}  // namespace calor2d
