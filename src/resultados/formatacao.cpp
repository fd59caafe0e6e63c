#include "resultados/formatacao.hpp"

#include <algorithm>
#include <array>
#include <bit>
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
// nearest, as ASCII digits; n is returned. The general way, for every
// finite non-zero x.
int dezessete_digitos_gerais(double x, char digitos[17]) {
  char buf[32];
  // D.DDDDDDDDDDDDDDDDe+XX, or three exponent digits.
  const auto fim = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 16).ptr;
  digitos[0] = buf[0];
  std::memcpy(digitos + 1, buf + 2, 16);
  int expoente = 0;
  std::from_chars(buf + 20, fim, expoente);
  return (buf[19] == '-' ? -expoente : expoente) + 1;
}

using u128 = unsigned __int128;

constexpr std::uint64_t dez_a_16 = 10'000'000'000'000'000u;
constexpr std::uint64_t dez_a_17 = 100'000'000'000'000'000u;

// p[k] = b^k for k = 0 .. N-1.
template <std::size_t N>
constexpr std::array<u128, N> potencias(unsigned b) {
  std::array<u128, N> p{};
  p[0] = 1;
  for (std::size_t k = 1; k < N; ++k) p[k] = p[k - 1] * b;
  return p;
}
constexpr auto potencias_de_5 = potencias<33>(5);   // 5^32 < 2^75
constexpr auto potencias_de_10 = potencias<39>(10);  // 10^38 < 2^127

// How far the exact value lies past the integer part of a quotient: below
// half a unit, exactly half, above half.
enum class Resto { abaixo, metade, acima };

Resto resto(u128 r, u128 metade) { return r < metade ? Resto::abaixo : r == metade ? Resto::metade : Resto::acima; }

// floor(m * 2^q * 10^k) and where the rest lies, exactly, in 128-bit
// integers; false when they cannot hold it (then nothing is set). m < 2^53.
// For k >= 0 the product m * 5^k (below 2^128 for k <= 32) is shifted by
// q + k; for k < 0, m * 2^q (q <= 74) is divided by 10^-k.
bool parte_inteira(std::uint64_t m, int q, int k, u128& F, Resto& r) {
  if (k >= 0) {
    if (k > 32) return false;
    const u128 P = potencias_de_5[static_cast<std::size_t>(k)] * m;
    const int s = q + k;
    if (s >= 0) {
      // Beyond 2^127 F is far above 17 digits: never the exponent sought.
      if (s > 126 || (P >> (127 - s)) != 0) return false;
      F = P << s;
      r = Resto::abaixo;
      return true;
    }
    if (s <= -128) return false;
    const int d = -s;
    F = P >> d;
    r = resto(P & ((u128{1} << d) - 1), u128{1} << (d - 1));
    return true;
  }
  if (q < 0 || q > 74 || k < -38) return false;
  const u128 D = potencias_de_10[static_cast<std::size_t>(-k)];
  const u128 X = u128{m} << q;
  F = X / D;
  // 2 * (X % D) against D: X % D < D <= 10^38 < 2^127, so the double fits.
  r = resto(2 * (X % D), D);
  return true;
}

// v < 10000 as four ASCII digits, two at a time.
void quatro_digitos(char* p, std::uint32_t v) {
  static constexpr char pares[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::memcpy(p, pares + 2 * (v / 100), 2);
  std::memcpy(p + 2, pares + 2 * (v % 100), 2);
}

// The 17 digits of a normal x from 1e-16 to 2^128 by exact integer
// arithmetic: x = m * 2^q, N = x * 10^k rounded to nearest (half to even,
// as the general way), with k such that 10^16 <= x * 10^k < 10^17; false
// for the others.
bool dezessete_digitos_inteiros(double x, char digitos[17], int& n) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x) & ~(std::uint64_t{1} << 63);
  const int expoente = static_cast<int>(bits >> 52);
  if (expoente == 0) return false;  // a subnormal
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int q = expoente - 1075;
  // 2^e2 <= x < 2^(e2+1), so the decimal exponent of x lies between
  // floor(e2 log10 2) and floor((e2+1) log10 2), equal unless a power of ten
  // falls in between (78913 / 2^18 is log10(2) from below). The higher one
  // is tried first. A guess the rounding of log10(2) made wrong leaves F out
  // of range, and x goes the general way.
  const int e2 = expoente - 1023;
  const int e10_baixo = (e2 * 78913) >> 18;
  const int e10_alto = ((e2 + 1) * 78913) >> 18;
  u128 F = 0;
  Resto r = Resto::abaixo;
  int k = 16 - e10_alto;
  if (!parte_inteira(m, q, k, F, r)) return false;
  if (F < dez_a_16 && e10_baixo != e10_alto) {
    k = 16 - e10_baixo;
    if (!parte_inteira(m, q, k, F, r)) return false;
  }
  if (F < dez_a_16 || F >= dez_a_17) return false;
  std::uint64_t N = static_cast<std::uint64_t>(F);
  if (r == Resto::acima || (r == Resto::metade && (N & 1) != 0)) ++N;
  n = 17 - k;
  if (N == dez_a_17) {  // 9.99...95 and above round to the next power of ten
    N = dez_a_16;
    ++n;
  }
  // 1 + 4 * 4 digits, each group on its own in 32-bit arithmetic.
  const auto alto = static_cast<std::uint32_t>(N / 100'000'000u);  // the first 9 digits
  const auto baixo = static_cast<std::uint32_t>(N % 100'000'000u);
  digitos[0] = static_cast<char>('0' + alto / 100'000'000u);
  quatro_digitos(digitos + 1, alto / 10'000u % 10'000u);
  quatro_digitos(digitos + 5, alto % 10'000u);
  quatro_digitos(digitos + 9, baixo / 10'000u);
  quatro_digitos(digitos + 13, baixo % 10'000u);
  return true;
}

// |x| as 0.D1D2...D17 times 10^n, x finite and not zero: the 17
// significant digits rounded to nearest; n is returned.
int dezessete_digitos(double x, char digitos[17]) {
  int n = 0;
  if (dezessete_digitos_inteiros(x, digitos, n)) return n;
  return dezessete_digitos_gerais(x, digitos);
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
