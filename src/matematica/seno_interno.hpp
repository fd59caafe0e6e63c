#pragma once
// The two evaluations behind seno and their constants, for seno.cpp and for
// the tests that hold them against a multiple-precision reference.

#include <cstdint>

namespace calor2d::seno_interno {

// |x| below this: the sine rounds to x itself. With |x| < 2^-26 the term
// x^3/6 is below a third of half a unit in the last place of x, even just
// above a power of two, where the spacing below x halves.
inline constexpr double limite_pequeno = 0x1p-26;
// |x| below this goes the fast way: the quotient by the step below then
// stays under 2^28, which the exact products of the reduction need.
inline constexpr double limite_rapido = 0x1p20;

// The fast evaluation's step h = pi/512, in three parts h1 + h2 + h3 that
// leave |h - h1 - h2 - h3| < 2^-116: h1 and h2 have 25 significant bits, so
// their products by a whole number below 2^28 are exact.
inline constexpr double passo1 = 0x1.921fb5p-8;
inline constexpr double passo2 = 0x1.110b46p-34;
inline constexpr double passo3 = 0x1.1a62633145c07p-62;
// The double nearest 512/pi.
inline constexpr double inverso_do_passo = 0x1.45f306dc9c883p+7;

// sin(j*pi/512) for j = 0 .. 256 as an unevaluated sum alto + baixo, alto
// the nearest double to the sine and baixo the nearest double to the rest;
// cos(j*pi/512) is entry 256 - j.
struct ParDeDoubles {
  double alto, baixo;
};
inline constexpr int passos_por_quadrante = 256;
extern const ParDeDoubles seno_da_tabela[passos_por_quadrante + 1];

// The bits of 2/pi after the binary point, most significant first: bit n
// (weight 2^-n, n = 1, 2, ...) is bit 63 - (n-1)%64 of word (n-1)/64.
inline constexpr int palavras_de_dois_sobre_pi = 22;
extern const std::uint64_t dois_sobre_pi[palavras_de_dois_sobre_pi];
// pi/4 truncated to 256 bits after the binary point, most significant word
// first.
extern const std::uint64_t pi_sobre_4[4];

// The fast evaluation for limite_pequeno <= a < limite_rapido: the sine of
// a lies within erro of alto + baixo.
struct Aproximacao {
  double alto, baixo, erro;
};
Aproximacao seno_rapido(double a);

// The sine of a finite a >= limite_pequeno rounded to the nearest double,
// from an argument reduction and series in 256-bit fixed point.
double seno_exato(double a);

}  // namespace calor2d::seno_interno
