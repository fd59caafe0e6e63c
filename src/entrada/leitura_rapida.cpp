#include "entrada/leitura_rapida.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>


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

// How many of the 8 bytes at p are decimal digits before the first that is
// not, and in `valor` the number they write. The bytes are taken as one
// 64-bit word, least significant byte first: each less '0' is 0 .. 9 for a
// digit; adding 0x76 sets the top bit of any other (a borrow or carry from a
// byte can only reach the bytes after it, past the first that is no digit).
// The digits then move to the top of the word, behind zeros, and are
// combined in pairs, fours and eights by multiplication.
int oito_digitos(const char* p, int& valor) {
  std::uint64_t palavra;
  std::memcpy(&palavra, p, sizeof palavra);
  const std::uint64_t d = palavra - 0x3030303030303030u;
  const std::uint64_t nao_digitos = (d | (d + 0x7676767676767676u)) & 0x8080808080808080u;
  const int n = nao_digitos == 0 ? 8 : std::countr_zero(nao_digitos) / 8;
  if (n == 0) return 0;
  std::uint64_t v = d << (8 * (8 - n));
  v = v * 10 + (v >> 8);
  v = ((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32)) +
       ((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32))) >>
      32;
  valor = static_cast<int>(static_cast<std::uint32_t>(v));  // below 10^8
  return n;
}

// The integer value at p, as converter_inteiro gives it, p moved past it;
// false when it is not plain or does not convert; the bytes up to `limite`
// may be looked at. [sign] up to seven digits (eight bytes at once, on a
// machine that stores the least significant byte first) or nine (one by
// one) cannot leave the 4-byte range and is read straight; any other form
// goes through converter_inteiro.
bool ler_inteiro(const char*& p, const char* limite, int& valor) {
  const char* q = p;
  const bool negativo = *q == '-';
  if (*q == '+' || *q == '-') ++q;
  const char* const primeiro = q;
  int v = 0;
  const int n = std::endian::native == std::endian::little && limite - q >= 8 ? oito_digitos(q, v) : 8;
  if (n < 8) {
    q += n;
  } else {
    v = 0;
    for (; digito(*q) && q - primeiro < 9; ++q) v = v * 10 + (*q - '0');
  }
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

// The real value at p, in a record that ends before `fim`, as
// converter_real gives it, p moved past it; false when it is not plain, does
// not convert or lies beyond the 8-byte range. A value that starts as a
// number ([sign] then a digit, or a point and a digit) goes straight to
// from_chars, the conversion of real_mais_proximo, which reads
// [-] digits [. digits] [(e | E) [sign] digits] and stops at the first byte
// past it: when that byte ends a plain value, the text was of that form and
// converter_real would have handed it on unchanged but for E made e, which
// from_chars takes alike. Any other text (D exponents, 1.5-3, a number cut
// by a byte of no number) goes through converter_real.
bool ler_real(const char*& p, const char* fim, double& valor) {
  const char* numero = p;
  if (*numero == '+' || *numero == '-') ++numero;
  if (digito(*numero) || (*numero == '.' && digito(numero[1]))) {
    double v = 0.0;
    const std::from_chars_result r = std::from_chars(*p == '+' ? p + 1 : p, fim, v);  // it takes no plus sign
    // Beyond the 8-byte range (out_of_range) the general reader reports it.
    if (r.ec == std::errc() && !std::isinf(v) && delimitado(r.ptr)) {
      valor = v;
      p = r.ptr;
      return true;
    }
  }
  const char* q = fim_do_valor(p);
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
  const char* const fim = registro.data() + registro.size();
  const char* const limite = f_.fim_dos_lidos();
  Convertido valores[mais_itens];  // filled before read: no need to clear them
  for (std::size_t i = 0; i < itens.size(); ++i) {
    while (classe(*p) == branco) ++p;
    // An empty value: the record ended first, or holds something else.
    const bool convertido = std::holds_alternative<int*>(itens[i].destino) ? ler_inteiro(p, limite, valores[i].inteiro)
                                                                            : ler_real(p, fim, valores[i].real);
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
