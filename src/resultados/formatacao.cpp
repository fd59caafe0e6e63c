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

// A text flush right in `largura` columns at p, or that many asterisks
// when it is longer; the end of the field is returned.
char* a_direita_em(char* p, std::string_view t, std::size_t largura) {
  if (t.size() > largura) return std::fill_n(p, largura, '*');
  p = std::fill_n(p, largura - t.size(), ' ');
  return std::copy(t.begin(), t.end(), p);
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

// |x| = N * 10^(n - 17) with 10^16 <= N < 10^17: the 17 significant
// digits rounded to nearest; n is returned. The general way, for every
// finite non-zero x.
int dezessete_digitos_gerais(double x, std::uint64_t& N) {
  char buf[32];
  // D.DDDDDDDDDDDDDDDDe+XX, or three exponent digits.
  const auto fim = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 16).ptr;
  N = static_cast<std::uint64_t>(buf[0] - '0');
  for (int k = 2; k < 18; ++k) N = 10 * N + static_cast<std::uint64_t>(buf[k] - '0');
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

// The 17 digits of a normal x from 1e-16 to 2^128 by exact integer
// arithmetic: x = m * 2^q, N = x * 10^k rounded to nearest (half to even,
// as the general way), with k such that 10^16 <= x * 10^k < 10^17; false
// for the others.
bool dezessete_digitos_inteiros(double x, std::uint64_t& N, int& n) {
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
  N = static_cast<std::uint64_t>(F);
  if (r == Resto::acima || (r == Resto::metade && (N & 1) != 0)) ++N;
  n = 17 - k;
  if (N == dez_a_17) {  // 9.99...95 and above round to the next power of ten
    N = dez_a_16;
    ++n;
  }
  return true;
}

// |x| = N * 10^(n - 17) with 10^16 <= N < 10^17, x finite and not zero:
// the 17 significant digits rounded to nearest; n is returned.
int dezessete_digitos(double x, std::uint64_t& N) {
  int n = 0;
  if (dezessete_digitos_inteiros(x, N, n)) return n;
  return dezessete_digitos_gerais(x, N);
}

constexpr char pares[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// v < 10000 as four ASCII digits, two at a time.
void quatro_digitos(char* p, std::uint32_t v) {
  std::memcpy(p, pares + 2 * (v / 100), 2);
  std::memcpy(p + 2, pares + 2 * (v % 100), 2);
}

// K < 10^m as m ASCII digits, leading zeros included, from the right: eight
// at a time (two groups of four in 32-bit arithmetic), then two at a time.
[[gnu::always_inline]] inline void algarismos(char* p, std::uint64_t K, std::size_t m) {
  while (m >= 8) {
    m -= 8;
    const auto oito = static_cast<std::uint32_t>(K % 100'000'000u);
    K /= 100'000'000u;
    quatro_digitos(p + m, oito / 10'000u);
    quatro_digitos(p + m + 4, oito % 10'000u);
  }
  while (m >= 2) {
    m -= 2;
    std::memcpy(p + m, pares + 2 * (K % 100), 2);
    K /= 100;
  }
  if (m == 1) p[0] = static_cast<char>('0' + K);
}

constexpr auto potencias_de_10_em_64 = [] {
  std::array<std::uint64_t, 18> p{};
  p[0] = 1;
  for (std::size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 10;
  return p;
}();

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
// Inlined where w and d are known when compiling, so that the field's
// layout is fixed there.
[[gnu::always_inline]] inline char* exponencial(char* p, double x, std::size_t largura, std::size_t d) {
  if (!std::isfinite(x)) {
    const std::string_view m = marcador(x);
    if (m.size() > largura) return std::fill_n(p, largura, '*');
    p = std::copy(m.begin(), m.end(), p);
    return std::fill_n(p, largura - m.size(), '.');
  }

  // The 17 digits as the integer N (all zero for a zero).
  std::uint64_t N = 0;
  int n = 1;
  const bool negativo = x < 0.0;
  if (x != 0.0) n = dezessete_digitos(x, N);

  // Step 3 on the integer: with u = 10^(17 - kept), the first dropped digit
  // is 5 or more exactly when N mod u >= u/2, so the kept digits are
  // floor((N + u/2) / u); 10^kept is the carry out of D1.
  const std::size_t mantidos = d + 1;
  const std::size_t escritos = std::min<std::size_t>(mantidos, 17);
  std::uint64_t K = N;
  if (mantidos < 17) {
    const std::uint64_t u = potencias_de_10_em_64[17 - mantidos];
    K = (N + u / 2) / u;
    if (K == potencias_de_10_em_64[mantidos]) {
      K = potencias_de_10_em_64[mantidos - 1];
      ++n;
    }
  }

  // "D.DDDD" and four columns of exponent; one more for a minus sign.
  const std::size_t sem_sinal = 2 + d + 4;
  if ((negativo ? 1 : 0) + sem_sinal > largura) return std::fill_n(p, largura, '*');
  char* const D1 = p + (largura - sem_sinal);
  std::fill(p, D1, ' ');
  if (negativo) D1[-1] = '-';
  // The written digits one column to the right, then D1 moved back before
  // the period.
  algarismos(D1 + 1, K, escritos);
  D1[0] = D1[1];
  D1[1] = '.';
  p = std::fill_n(D1 + 1 + escritos, mantidos - escritos, '0');
  const int e = n - 1;
  const int a = e < 0 ? -e : e;
  if (a <= 99) {
    *p++ = 'E';
    *p++ = e < 0 ? '-' : '+';
  } else {
    *p++ = e < 0 ? '-' : '+';
    *p++ = static_cast<char>('0' + a / 100);
  }
  *p++ = static_cast<char>('0' + a / 10 % 10);
  *p++ = static_cast<char>('0' + a % 10);
  return p;
}

}  // namespace

char* inteiro_em(char* p, int valor, int w) {
  char buf[12];
  const auto fim = std::to_chars(buf, buf + sizeof buf, valor).ptr;
  return a_direita_em(p, std::string_view(buf, static_cast<std::size_t>(fim - buf)), static_cast<std::size_t>(w));
}

void campo_inteiro(Registros& r, int valor, int w) {
  preencher(r);
  inteiro_em(reservar(r, static_cast<std::size_t>(w)), valor, w);
}

char* exponencial_em(char* p, double x, int w, int d) {
  return exponencial(p, x, static_cast<std::size_t>(w), static_cast<std::size_t>(d));
}

template <int w, int d>
char* exponencial_em(char* p, double x) {
  return exponencial(p, x, w, d);
}
template char* exponencial_em<15, 4>(char*, double);
template char* exponencial_em<25, 15>(char*, double);

void campo_exponencial(Registros& r, double x, int w, int d) {
  preencher(r);
  exponencial_em(reservar(r, static_cast<std::size_t>(w)), x, w, d);
}

void campo_texto(Registros& r, std::string_view valor, int w) {
  const auto largura = static_cast<std::size_t>(w);
  preencher(r);
  a_direita_em(reservar(r, largura), valor.substr(0, std::min(valor.size(), largura)), largura);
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
