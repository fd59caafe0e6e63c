#include "resultados/formatacao.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace calor2d {

namespace {

// Column of the next byte of the current record.
std::size_t coluna_atual(const Registros& r) { return r.bytes.size() - r.inicio + 1; }

// Adds the blanks of a pending move, just before the next byte is written.
void preencher(Registros& r) {
  const std::size_t atual = coluna_atual(r);
  if (r.coluna_pedida > atual) r.bytes.append(r.coluna_pedida - atual, ' ');
  r.coluna_pedida = 0;
}

// Room for a field of w columns at the end of the buffer.
char* reservar(Registros& r, std::size_t w) {
  const std::size_t pos = r.bytes.size();
  r.bytes.resize(pos + w);
  return r.bytes.data() + pos;
}

// A text flush right in w columns, or w asterisks when it is longer.
void a_direita(Registros& r, std::string_view t, int w) {
  preencher(r);
  const auto largura = static_cast<std::size_t>(w);
  if (t.size() > largura) {
    r.bytes.append(largura, '*');
    return;
  }
  r.bytes.append(largura - t.size(), ' ');
  r.bytes.append(t);
}

// The marker of a value that is not a finite number: an infinity of either
// sign; the default NaN that invalid operations produce (sign set, quiet bit
// set, every other fraction bit zero); any other quiet NaN; a signalling one.
std::string_view marcador(double x) {
  if (std::isinf(x)) return "1#INF";
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  constexpr std::uint64_t quieto = std::uint64_t{1} << 51;
  if (bits == 0xFFF8000000000000u) return "1#IND";
  return (bits & quieto) != 0 ? "1#QNAN" : "1#SNAN";
}

// |x| as 0.D1D2...D17 times 10^n: the 17 significant digits rounded to
// nearest, as ASCII digits; n is returned.
int dezessete_digitos(double x, char digitos[17]) {
  char buf[32];
  // D.DDDDDDDDDDDDDDDDe+XX, or three exponent digits.
  const auto fim = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 16).ptr;
  digitos[0] = buf[0];
  std::memcpy(digitos + 1, buf + 2, 16);
  int expoente = 0;
  std::from_chars(buf + 20, fim, expoente);
  return (buf[19] == '-' ? -expoente : expoente) + 1;
}

}  // namespace

void campo_inteiro(Registros& r, int valor, int w) {
  char buf[12];
  const auto fim = std::to_chars(buf, buf + sizeof buf, valor).ptr;
  a_direita(r, std::string_view(buf, static_cast<std::size_t>(fim - buf)), w);
}

// Finite x, w >= 0, d >= 0:
//  1. zero of either sign: all digits 0, no sign, exponent 0;
//  2. otherwise |x| = 0.D1...D17 * 10^n with its 17 significant digits
//     rounded to nearest;
//  3. those digits rounded half up to d + 1: a first dropped digit of 5 or
//     more adds one to the last kept digit, carrying left; a carry out of D1
//     gives 1 followed by zeros and n + 1; digits beyond the 17th are zeros;
//  4. text: "-" when x < 0, D1, ".", the d other digits, then e = n - 1 as
//     E+dd / E-dd when -99 <= e <= 99, else as +ddd / -ddd without the letter;
//  5. flush right in w columns, w asterisks when longer.
// The two roundings are deliberate: 1.03125 becomes 1.0313E+00 in a (15, 4)
// field because its 17 digits end in ...250000, where a single rounding of
// the binary value half to even would give 1.0312E+00.
// A value that is not finite gets its marker followed by periods up to w.
void campo_exponencial(Registros& r, double x, int w, int d) {
  preencher(r);
  const auto largura = static_cast<std::size_t>(w);
  if (!std::isfinite(x)) {
    const std::string_view m = marcador(x);
    if (m.size() > largura) {
      r.bytes.append(largura, '*');
      return;
    }
    r.bytes.append(m);
    r.bytes.append(largura - m.size(), '.');
    return;
  }

  char digitos[17];
  int n = 1;
  const bool negativo = x < 0.0;
  if (x == 0.0) {
    std::memset(digitos, '0', sizeof digitos);
  } else {
    n = dezessete_digitos(x, digitos);
  }

  const auto mantidos = static_cast<std::size_t>(d) + 1;
  if (mantidos < 17 && digitos[mantidos] >= '5') {
    std::size_t k = mantidos;
    while (k > 0 && digitos[k - 1] == '9') digitos[--k] = '0';
    if (k == 0) {
      digitos[0] = '1';
      ++n;
    } else {
      ++digitos[k - 1];
    }
  }

  const int e = n - 1;
  const std::size_t comprimento = (negativo ? 1 : 0) + 2 + static_cast<std::size_t>(d) + 4;
  if (comprimento > largura) {
    r.bytes.append(largura, '*');
    return;
  }
  char* p = reservar(r, largura);
  p = std::fill_n(p, largura - comprimento, ' ');
  if (negativo) *p++ = '-';
  *p++ = digitos[0];
  *p++ = '.';
  const std::size_t copiados = std::min<std::size_t>(static_cast<std::size_t>(d), 16);
  p = std::copy_n(digitos + 1, copiados, p);
  p = std::fill_n(p, static_cast<std::size_t>(d) - copiados, '0');
  const int a = e < 0 ? -e : e;
  if (a <= 99) {
    *p++ = 'E';
    *p++ = e < 0 ? '-' : '+';
  } else {
    *p++ = e < 0 ? '-' : '+';
    *p++ = static_cast<char>('0' + a / 100);
  }
  *p++ = static_cast<char>('0' + a / 10 % 10);
  *p = static_cast<char>('0' + a % 10);
}

void campo_texto(Registros& r, std::string_view valor, int w) {
  const auto largura = static_cast<std::size_t>(w);
  a_direita(r, valor.substr(0, std::min(valor.size(), largura)), w);
}

void texto(Registros& r, std::string_view t) {
  preencher(r);
  r.bytes.append(t);
}

void mover_para_coluna(Registros& r, int n) { r.coluna_pedida = static_cast<std::size_t>(n); }

void fim_de_registro(Registros& r, int n) {
  for (int k = 0; k < n; ++k) r.bytes.append("\r\n");
  r.inicio = r.bytes.size();
  r.coluna_pedida = 0;
}

std::string em_cp1252(std::string_view utf8) {
  std::string saida;
  saida.reserve(utf8.size());
  for (std::size_t k = 0; k < utf8.size(); ++k) {
    const auto c = static_cast<unsigned char>(utf8[k]);
    const bool latin1 = (c == 0xC2 || c == 0xC3) && k + 1 < utf8.size() &&
                        (static_cast<unsigned char>(utf8[k + 1]) & 0xC0) == 0x80;
    if (!latin1) {
      saida.push_back(utf8[k]);
      continue;
    }
    // U+0080..U+00FF is C2 80..C2 BF and C3 80..C3 BF: the code point is the
    // continuation byte, plus 0x40 after C3.
    const auto seguinte = static_cast<unsigned char>(utf8[++k]);
    saida.push_back(static_cast<char>(c == 0xC3 ? seguinte + 0x40 : seguinte));
  }
  return saida;
}

}  // namespace calor2d
