// A correctly rounded sine without the C maths library.
//
// Two evaluations. The fast one, for |x| < 2^20, reduces x by multiples of
// h = pi/512 in double-double arithmetic, takes sin and cos of the multiple
// from a table and short series for the rest, and knows a bound of its own
// error: when the bound leaves no doubt about the nearest double (nearly
// always), that double is the answer. Otherwise, and for every |x| >= 2^20,
// the exact one reduces x by pi/2 with 2/pi to 1408 bits (exact for every
// double, however large) and sums the series of sin or cos in 256-bit fixed
// point, far closer to the exact sine than any double's sine comes to a
// rounding boundary, and rounds that.
//
// Only additions, subtractions and products of doubles and integer
// arithmetic: no fused multiply-add (the build has -ffp-contract=off, and
// Dekker's exact product depends on it), no long double, no floating-point
// division at run time, and the rounding mode is the default one, to
// nearest. The same operations give
// the same bits on every x86-64 system and compiler.

#include "matematica/seno.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "matematica/seno_interno.hpp"

namespace calor2d {

namespace seno_interno {

namespace {

// ---- Double-double arithmetic --------------------------------------------

// a + b = s + e exactly, for any a and b (Knuth).
ParDeDoubles soma_exata(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  const double e = (a - (s - bb)) + (b - bb);
  return {s, e};
}

// a = alto + baixo with alto holding the upper 26 bits of a's significand
// (Veltkamp): products of two such halves are exact.
ParDeDoubles partir(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double alto = c - (c - a);
  return {alto, a - alto};
}

// a * b = p + e exactly, for |a|, |b| far from overflow and underflow
// (Dekker).
ParDeDoubles produto_exato(double a, double b) {
  const double p = a * b;
  const ParDeDoubles x = partir(a);
  const ParDeDoubles y = partir(b);
  const double e = ((x.alto * y.alto - p) + x.alto * y.baixo + x.baixo * y.alto) + x.baixo * y.baixo;
  return {p, e};
}

// ---- Fixed point of 64-bit words -------------------------------------------

// A non-negative number below 2^64 to 256 bits after the binary point:
// palavra[0] is the last fraction word (weight 2^-256), palavra[3] the first
// (2^-64), palavra[4] the integer part. Sums, differences and products wrap
// modulo 2^64 in the integer part; the values used stay below 2.
constexpr int palavras_do_fixo = 5;
struct Fixo {
  std::array<std::uint64_t, palavras_do_fixo> palavra{};
};

using u128 = unsigned __int128;

Fixo somar(const Fixo& a, const Fixo& b) {
  Fixo r;
  std::uint64_t vai = 0;
  for (int k = 0; k < palavras_do_fixo; ++k) {
    const u128 s = static_cast<u128>(a.palavra[k]) + b.palavra[k] + vai;
    r.palavra[k] = static_cast<std::uint64_t>(s);
    vai = static_cast<std::uint64_t>(s >> 64);
  }
  return r;
}

Fixo subtrair(const Fixo& a, const Fixo& b) {
  Fixo r;
  std::uint64_t empresta = 0;
  for (int k = 0; k < palavras_do_fixo; ++k) {
    const std::uint64_t d = a.palavra[k] - b.palavra[k];
    const std::uint64_t e = d - empresta;
    empresta = (a.palavra[k] < b.palavra[k]) || (d < empresta);
    r.palavra[k] = e;
  }
  return r;
}

// a*b cut after 256 fraction bits (a result below by less than 2^-256 plus
// nothing else): the 640-bit product of the two 320-bit integers, of which
// words 4 .. 8 are the result.
Fixo multiplicar(const Fixo& a, const Fixo& b) {
  std::array<std::uint64_t, 2 * palavras_do_fixo> produto{};
  for (int i = 0; i < palavras_do_fixo; ++i) {
    std::uint64_t vai = 0;
    for (int k = 0; k < palavras_do_fixo; ++k) {
      const u128 p = static_cast<u128>(a.palavra[i]) * b.palavra[k] + produto[i + k] + vai;
      produto[i + k] = static_cast<std::uint64_t>(p);
      vai = static_cast<std::uint64_t>(p >> 64);
    }
    produto[i + palavras_do_fixo] = vai;
  }
  Fixo r;
  for (int k = 0; k < palavras_do_fixo; ++k) r.palavra[k] = produto[k + palavras_do_fixo - 1];
  return r;
}

// a/d cut after 256 fraction bits, for 0 < d < 2^32: long division by
// 32-bit halves, so that every step is one 64-bit division.
Fixo dividir(const Fixo& a, std::uint64_t d) {
  Fixo r;
  std::uint64_t resto = 0;
  for (int k = palavras_do_fixo - 1; k >= 0; --k) {
    std::uint64_t q = 0;
    for (int metade = 1; metade >= 0; --metade) {
      const std::uint64_t corrente = (resto << 32) | ((a.palavra[k] >> (32 * metade)) & 0xffffffffu);
      q = (q << 32) | (corrente / d);
      resto = corrente % d;
    }
    r.palavra[k] = q;
  }
  return r;
}

bool e_zero(const Fixo& a) {
  for (std::uint64_t p : a.palavra)
    if (p != 0) return false;
  return true;
}

// The 64 bits of the 320-bit integer of a from bit `baixo` (0 = least
// significant) up, zeros beyond its ends; 0 <= baixo < 320.
std::uint64_t bits_a_partir(const Fixo& a, int baixo) {
  const int k = baixo / 64;
  const int s = baixo % 64;
  const std::uint64_t seguinte = k + 1 < palavras_do_fixo ? a.palavra[k + 1] : 0;
  return s == 0 ? a.palavra[k] : (a.palavra[k] >> s) | (seguinte << (64 - s));
}

// The double nearest a, ties to even, for 2^-1022 <= a < 2 (the sines that
// reach this: |sin x| >= sin(2^-26) or within 2^-62 of a multiple of pi,
// never closer). The double is built from its bits; no floating-point
// operation takes part.
double para_double(const Fixo& a) {
  int topo = 64 * palavras_do_fixo - 1;
  while (((a.palavra[topo / 64] >> (topo % 64)) & 1) == 0) --topo;
  // 53 bits from topo down, the next bit, and whether any bit below that
  // one is set.
  std::uint64_t mantissa = bits_a_partir(a, topo - 52) & ((std::uint64_t{1} << 53) - 1);
  const int meio = topo - 53;
  const bool bit_de_meio = (bits_a_partir(a, meio) & 1) != 0;
  bool abaixo = (a.palavra[meio / 64] & ((std::uint64_t{1} << (meio % 64)) - 1)) != 0;
  for (int k = 0; k < meio / 64; ++k) abaixo = abaixo || a.palavra[k] != 0;
  if (bit_de_meio && (abaixo || (mantissa & 1) != 0)) {
    ++mantissa;
    if (mantissa == std::uint64_t{1} << 53) {
      mantissa >>= 1;
      ++topo;
    }
  }
  // a = mantissa * 2^(topo - 52 - 256).
  const std::uint64_t expoente = static_cast<std::uint64_t>(topo - 256 + 1023);
  return std::bit_cast<double>((expoente << 52) | (mantissa & ((std::uint64_t{1} << 52) - 1)));
}

// Bits b(n) .. b(n+63) of 2/pi = sum of b(n)*2^-n, the first in the top bit;
// b(n) = 0 for n <= 0, as the multiple of 2/pi has no integer bits.
std::uint64_t bits_de_dois_sobre_pi(int n) {
  if (n <= -63) return 0;
  if (n <= 0) return dois_sobre_pi[0] >> (1 - n);
  const int k = (n - 1) / 64;
  const int s = (n - 1) % 64;
  if (s == 0) return dois_sobre_pi[k];
  return (dois_sobre_pi[k] << s) | (dois_sobre_pi[k + 1] >> (64 - s));
}

}  // namespace

// ---- The exact evaluation -------------------------------------------------
//
// Argument reduction (Payne and Hanek). a = m*2^E with m a 53-bit whole
// number; a*(2/pi) = sum of m*b(n)*2^(E-n). Every term with n <= E-2 is a
// multiple of 4, a whole number of turns, and drops out: from the 320 bits
// b(E-1) .. b(E+318), read as the whole number w, Z = (m*w mod 2^320) *
// 2^-318 is a*(2/pi) modulo 4 less the bits beyond the window, which add
// less than m*2^-318 < 2^-265. So a = (Z + 4*whole)*(pi/2): Z's two integer
// bits are the quadrant q and its fraction f (cut to 256 bits) the position
// in it. For f >= 1/2 the next quadrant is taken, f - 1 <= 0, so that
// a = (q + f)*(pi/2) with |f| <= 1/2 and r = |f|*(pi/2) <= pi/4; then
//   q = 0: sin a = sign(f)*sin r    q = 1: sin a = cos r
//   q = 2: sin a = -sign(f)*sin r   q = 3: sin a = -cos r.
// The series of sin r or cos r runs until its terms vanish at 2^-256. Each
// of the at most ~30 terms is cut twice, and r is within 2^-252 of
// |f|*pi/2, so the sum is within 2^-244 of the sine. No double's |x - k*pi/2|
// comes below 2^-62 for k != 0 (Kahan and McDonald's search over all
// doubles), so that is within 2^-182 of the sine's size, under 2^-128 units
// in its last place. No sine of a double lies that close to a rounding
// boundary (the hardest cases that searches over all doubles have found lie
// some 2^-60 to 2^-70 units away), so rounding the sum gives the double
// nearest the exact sine.
double seno_exato(double a) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(a);
  const int expoente = static_cast<int>(bits >> 52);  // a >= 2^-26: normal
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int E = expoente - 1075;

  // w, least significant word first, times m, modulo 2^320.
  std::array<std::uint64_t, palavras_do_fixo> z{};
  std::uint64_t vai = 0;
  for (int k = 0; k < palavras_do_fixo; ++k) {
    const std::uint64_t janela = bits_de_dois_sobre_pi(E - 1 + 64 * (palavras_do_fixo - 1 - k));
    const u128 p = static_cast<u128>(janela) * m + vai;
    z[k] = static_cast<std::uint64_t>(p);
    vai = static_cast<std::uint64_t>(p >> 64);
  }
  int q = static_cast<int>(z[palavras_do_fixo - 1] >> 62);
  // f: the 256 bits after the two integer bits of Z.
  Fixo f;
  for (int k = 0; k < palavras_do_fixo - 1; ++k) f.palavra[k] = (z[k + 1] << 2) | (z[k] >> 62);
  bool f_negativo = false;
  if ((f.palavra[palavras_do_fixo - 2] >> 63) != 0) {
    Fixo um;
    um.palavra[palavras_do_fixo - 1] = 1;
    f = subtrair(um, f);
    f_negativo = true;
    q = (q + 1) % 4;
  }

  Fixo quarto_de_pi;
  for (int k = 0; k < 4; ++k) quarto_de_pi.palavra[k] = pi_sobre_4[3 - k];
  Fixo r = multiplicar(f, quarto_de_pi);
  r = somar(r, r);

  // sin r = r - r^3/3! + r^5/5! - ...,  cos r = 1 - r^2/2! + r^4/4! - ...
  const bool cosseno = q % 2 == 1;
  const Fixo r2 = multiplicar(r, r);
  Fixo termo;
  if (cosseno) {
    termo.palavra[palavras_do_fixo - 1] = 1;
  } else {
    termo = r;
  }
  Fixo soma = termo;
  bool subtrai = true;
  for (std::uint64_t n = cosseno ? 1 : 2; !e_zero(termo); n += 2) {
    termo = dividir(multiplicar(termo, r2), n * (n + 1));
    soma = subtrai ? subtrair(soma, termo) : somar(soma, termo);
    subtrai = !subtrai;
  }

  const double y = para_double(soma);
  const bool negativo = cosseno ? q == 3 : (q == 2) != f_negativo;
  return negativo ? -y : y;
}

// ---- The fast evaluation --------------------------------------------------
//
// a = i*h + t with i the whole number nearest a/h (a/h in double is within
// 2^-24 of the exact quotient, so |t| <= (1/2 + 2^-24)*h < 0.003069), and
// i = 256*q + j: a = q*(pi/2) + j*h + t, so with S = sin(j*h), C = cos(j*h)
//   q even: sin(j*h + t) = S*cos t + C*sin t
//   q odd:  cos(j*h + t) = C*cos t - S*sin t
// i.e. A*cos t + B*sin t = A + A*(cos t - 1) + B*t + B*t*(sin t/t - 1),
// negated for q = 2, 3. For j >= 1 the sum is at least a third of
// |A| + |B*t|, for j = 0 it is B*sin t or A*cos t.
//
// t = a - i*h1 - i*h2 - i*h3 as a double-double: i*h1 and i*h2 are exact
// (i < 2^28), a - i*h1 is exact (Sterbenz), and the rounding of i*h3, the
// rest of h and the rounding of the low part leave t within i*2^-112.9 of
// a - i*h (t = a exactly for i = 0).
//
// With v = t^2, sin t/t - 1 = -v/6 + v^2/120 - v^3/5040 leaves out less than
// 2^-85 and cos t - 1 = -v/2 + v^2/24 - v^3/720 less than 2^-82; both are
// evaluated in doubles from t's high part. Error, beside the reduction's:
//   cos t - 1 (at most 2^-17.7): v and the two outer operations, 5.1 units
//     of 2^-53 of it, 2^-68.3, times |A|;
//   A*(cos t - 1) and its addition: 2^-70.7 each, times |A|;
//   sin t/t - 1 (at most 2^-19.3): 5.1 units of 2^-53, 2^-69.9, times |B*t|,
//     and the products and terms left out around it, 2^-70 times |B*t|;
//   the table (both parts rounded to nearest): 2^-105 times |A| + |B*t|.
// Altogether below 2^-67.8 * (|A| + |B*t|) + 1.01 * i*2^-112.9; the bound
// taken, 2^-67 and i*2^-112, leaves room for the roundings of the bound and
// of the test that uses it.
Aproximacao seno_rapido(double a) {
  const double k = (a * inverso_do_passo + 0x1.8p52) - 0x1.8p52;  // i, rounded to nearest
  const auto i = static_cast<std::uint64_t>(static_cast<std::int64_t>(k));
  const double d1 = a - k * passo1;
  const ParDeDoubles s = soma_exata(d1, -(k * passo2));
  const ParDeDoubles t = soma_exata(s.alto, s.baixo - k * passo3);

  // A and B by arithmetic on the index and the sign bit rather than by a
  // branch, which arguments spread over [0, pi/2] would take either way at
  // random: A is entry j (q even) or 256 - j (q odd, the sum wrapping
  // modulo 2^64 for j > 128), B the other one, negated for q odd.
  const std::uint64_t j = i % passos_por_quadrante;
  const std::uint64_t q = (i / passos_por_quadrante) % 4;
  const std::uint64_t impar = q % 2;
  const std::uint64_t indice_de_A = j + impar * (passos_por_quadrante - 2 * j);
  const ParDeDoubles A = seno_da_tabela[indice_de_A];
  const ParDeDoubles cos_ou_sen = seno_da_tabela[passos_por_quadrante - indice_de_A];
  const double sinal_de_B = std::bit_cast<double>(std::bit_cast<std::uint64_t>(1.0) | (impar << 63));
  const ParDeDoubles B = {sinal_de_B * cos_ou_sen.alto, sinal_de_B * cos_ou_sen.baixo};

  const double v = t.alto * t.alto;
  const double sen_t_sobre_t_menos_1 = v * (-1.0 / 6.0 + v * (1.0 / 120.0 + v * (-1.0 / 5040.0)));
  const double cos_t_menos_1 = v * (-0.5 + v * (1.0 / 24.0 + v * (-1.0 / 720.0)));

  const ParDeDoubles Bt = produto_exato(B.alto, t.alto);
  const ParDeDoubles cabeca = soma_exata(A.alto, Bt.alto);
  double cauda = cabeca.baixo + Bt.baixo + A.baixo + B.alto * t.baixo + B.baixo * t.alto + A.baixo * cos_t_menos_1;
  cauda = cauda + Bt.alto * sen_t_sobre_t_menos_1;
  cauda = cauda + A.alto * cos_t_menos_1;
  const ParDeDoubles r = soma_exata(cabeca.alto, cauda);

  const double erro = 0x1p-67 * (std::fabs(A.alto) + std::fabs(Bt.alto)) + k * 0x1p-112;
  const bool negativo = q >= 2;
  return {negativo ? -r.alto : r.alto, negativo ? -r.baixo : r.baixo, erro};
}

}  // namespace seno_interno

double seno(double x) {
  using namespace seno_interno;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t modulo = bits & ~(std::uint64_t{1} << 63);
  if (modulo >= 0x7ff0000000000000u) return x - x;  // inf - inf is invalid; NaN stays NaN
  const double a = std::bit_cast<double>(modulo);
  if (a < limite_pequeno) return x;
  double y;
  if (a < limite_rapido) {
    // The sine is within erro of alto + baixo: when both ends of that
    // interval round to the same double, so does the sine.
    const Aproximacao r = seno_rapido(a);
    const double acima = r.alto + (r.baixo + r.erro);
    const double abaixo = r.alto + (r.baixo - r.erro);
    y = acima == abaixo ? acima : seno_exato(a);
  } else {
    y = seno_exato(a);
  }
  return (bits >> 63) != 0 ? -y : y;
}

}  // namespace calor2d
