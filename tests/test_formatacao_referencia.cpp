// The listing's (15, 4) and (25, 15) fields against the way they were first
// formatted, kept here as the reference: the 17 digits from std::to_chars
// with a precision of 16, then rounded half up to the kept digits. The fast
// digits (exact integer arithmetic) must give the same bytes on every value
// class: signs, zeros, subnormals, non-finite markers, exponents of two and
// three digits, ties at the 17th digit, the neighbours of every power of
// ten and random bit patterns.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "resultados/formatacao.hpp"

namespace calor2d {
namespace {

std::string marcador_de_referencia(double x) {
  if (std::isinf(x)) return "1#INF";
  const auto bits = std::bit_cast<std::uint64_t>(x);
  if (bits == 0xFFF8000000000000u) return "1#IND";
  return (bits & (std::uint64_t{1} << 51)) != 0 ? "1#QNAN" : "1#SNAN";
}

std::string exponencial_de_referencia(double x, int w, int d) {
  const auto largura = static_cast<std::size_t>(w);
  if (!std::isfinite(x)) {
    const std::string m = marcador_de_referencia(x);
    return m.size() > largura ? std::string(largura, '*') : m + std::string(largura - m.size(), '.');
  }
  char digitos[17];
  int n = 1;
  if (x == 0.0) {
    std::memset(digitos, '0', sizeof digitos);
  } else {
    char buf[32];
    const auto fim = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 16).ptr;
    digitos[0] = buf[0];
    std::memcpy(digitos + 1, buf + 2, 16);
    int expoente = 0;
    std::from_chars(buf + 20, fim, expoente);
    n = (buf[19] == '-' ? -expoente : expoente) + 1;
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
  std::string t = x < 0.0 ? "-" : "";
  t += digitos[0];
  t += '.';
  for (int i = 1; i <= d; ++i) t += i < 17 ? digitos[i] : '0';
  const int a = std::abs(e);
  if (a <= 99) t += 'E';
  t += e < 0 ? '-' : '+';
  if (a > 99) t += static_cast<char>('0' + a / 100);
  t += static_cast<char>('0' + a / 10 % 10);
  t += static_cast<char>('0' + a % 10);
  return t.size() > largura ? std::string(largura, '*') : std::string(largura - t.size(), ' ') + t;
}

// Both fields of the listing, and a narrow and a wide one, for x and -x.
void conferir(double x) {
  for (const double v : {x, -x}) {
    for (const auto& [w, d] : {std::pair{15, 4}, {25, 15}, {12, 6}, {30, 16}}) {
      Registros r;
      campo_exponencial(r, v, w, d);
      ASSERT_EQ(r.bytes, exponencial_de_referencia(v, w, d))
          << "bits " << std::hex << std::bit_cast<std::uint64_t>(v) << std::dec << ", (" << w << ", " << d << ")";
    }
  }
}

TEST(CampoExponencialReferencia, ClassesDeValores) {
  const auto de_bits = [](std::uint64_t b) { return std::bit_cast<double>(b); };
  const double casos[] = {
      0.0, 1.0, 0.5, 0.1, 1.0 / 3.0, 2.0 / 3.0, 9.99996, 9.99995, 9.999949999999999, 0.046875, 1.03125,
      // Ties at the 17th digit (x = 2^50 + a quarter): the 17 digits go to
      // even, then the kept digits round half up.
      1125899906842624.25, 1125899906842624.75, 1125899906842625.25, 562949953421312.125,
      // Around the limits of the integer way: 1e-16 and 2^128.
      1e-16, 9.999999999999999e-17, 1.0000000000000001e-16, 1e-17, 3.402823669209385e38, 3.4028236692093846e38,
      1.7014118346046923e38, 1e38, 1e39, 1e17, 1e16, 9.999999999999999e15, 99999999999999984.0, 1e22, 1e23,
      // Exponents of two and three digits, the ends of the range.
      1e-99, 9.99999e-100, 9.9999499999e-100, 1e100, 9.99996e99, 1.5e-120, std::numeric_limits<double>::max(),
      std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(), de_bits(0x000FFFFFFFFFFFFF),
      de_bits(0x0008000000000000), 4.9406564584124654e-320, 1.2345678901234567e-310,
      // Non-finite values and their markers.
      std::numeric_limits<double>::infinity(), de_bits(0xFFF8000000000000), de_bits(0x7FF8000000000000),
      de_bits(0xFFF8000000000001), de_bits(0x7FF0000000000001), de_bits(0xFFF4000000000000),
  };
  for (const double x : casos) conferir(x);
}

// Each power of ten in the range and its neighbours a few units in the
// last place away, where the decimal exponent changes.
TEST(CampoExponencialReferencia, VizinhosDasPotenciasDeDez) {
  for (int k = -323; k <= 308; ++k) {
    char texto[16];
    std::snprintf(texto, sizeof texto, "1e%d", k);
    double p = 0.0;
    std::from_chars(texto, texto + std::strlen(texto), p);
    double abaixo = p, acima = p;
    for (int passo = 0; passo < 4; ++passo) {
      conferir(abaixo);
      conferir(acima);
      abaixo = std::nextafter(abaixo, 0.0);
      acima = std::nextafter(acima, std::numeric_limits<double>::infinity());
    }
  }
}

// Random bit patterns (every exponent equally likely) and random values of
// the sizes a listing holds.
TEST(CampoExponencialReferencia, ValoresAoAcaso) {
  std::mt19937_64 sorteio(20261213);
  std::uniform_real_distribution<double> expoente(-20.0, 40.0);
  for (int i = 0; i < 300000; ++i) {
    conferir(std::bit_cast<double>(sorteio()));
    conferir(std::pow(10.0, expoente(sorteio)));
  }
}

}  // namespace
}  // namespace calor2d
