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

// The end of the value that starts at p: the first byte not of a number.
const char* fim_do_valor(const char* p) {
  while (classe(*p) == de_numero) ++p;
  return p;
}

// A plain value ends at a blank, a tab or the line end (CR or LF).
bool delimitado(const char* p) { return classe(*p) == branco || classe(*p) == fim_de_linha; }

// The digits from p on; p moves past them.
bool digitos(const char*& p) {
  const char* const inicio = p;
  while (digito(*p)) ++p;
  return p > inicio;
}

// The integer value at p, as converter_inteiro gives it, p moved past it;
// false when it is not plain or does not convert. [sign] up to nine digits
// cannot leave the 4-byte range and is read straight; any other form goes
// through converter_inteiro.
bool ler_inteiro(const char*& p, int& valor) {
  const char* q = p;
  const bool negativo = *q == '-';
  if (*q == '+' || *q == '-') ++q;
  const char* const primeiro = q;
  int v = 0;
  for (; digito(*q) && q - primeiro < 9; ++q) v = v * 10 + (*q - '0');
  if (q > primeiro && delimitado(q)) {
    valor = negativo ? -v : v;
    p = q;
    return true;
  }
  q = fim_do_valor(p);
  if (q == p || !delimitado(q)) return false;
  const bool convertido = converter_inteiro({p, static_cast<std::size_t>(q - p)}, valor) == ErroLista::nenhum;
  p = q;
  return convertido;
}

// The real value at p, as converter_real gives it, p moved past it; false
// when it is not plain, does not convert or lies beyond the 8-byte range.
// [sign] digits [. digits] [(e | E) [sign] digits] with a digit before or
// after the point goes straight to the conversion: converter_real passes
// such a text on unchanged but for E made e, which from_chars takes alike.
// The other forms (D exponents, 1.5-3) go through converter_real.
bool ler_real(const char*& p, double& valor) {
  const char* q = p;
  if (*q == '+' || *q == '-') ++q;
  bool forma = digitos(q);
  if (*q == '.') forma = digitos(++q) || forma;
  if (forma && (*q == 'e' || *q == 'E')) {
    ++q;
    if (*q == '+' || *q == '-') ++q;
    forma = digitos(q);
  }
  if (forma && delimitado(q)) {
    const double v = real_mais_proximo_sem_armadilhas({p, static_cast<std::size_t>(q - p)});
    if (std::isinf(v)) return false;  // beyond the 8-byte range: the general reader reports it
    valor = v;
    p = q;
    return true;
  }
  q = fim_do_valor(p);
  if (q == p || !delimitado(q)) return false;
  const bool convertido = converter_real({p, static_cast<std::size_t>(q - p)}, valor) == ErroLista::nenhum;
  p = q;
  return convertido;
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
    // An empty value: the record ended first, or holds something else.
    const bool convertido = std::holds_alternative<int*>(itens[i].destino) ? ler_inteiro(p, valores[i].inteiro)
                                                                            : ler_real(p, valores[i].real);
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
