// Fixed-column record forms of the results listing: the exact characters of
// every field kind, rounding, exponent edges, markers and column moves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>

#include "resultados/formatacao.hpp"

namespace calor2d {
namespace {

std::string exponencial(double x, int w, int d) {
  Registros r;
  campo_exponencial(r, x, w, d);
  return r.bytes;
}

struct CasoExponencial {
  double x;
  const char* em_15_4;
  const char* em_25_15;
};

void conferir(const CasoExponencial& c) {
  SCOPED_TRACE(testing::Message() << "x = " << c.x);
  EXPECT_EQ(exponencial(c.x, 15, 4), c.em_15_4);
  EXPECT_EQ(exponencial(c.x, 25, 15), c.em_25_15);
}

TEST(CampoExponencial, ExemplosDaDefinicao) {
  const CasoExponencial casos[] = {
      {0.0, "     0.0000E+00", "    0.000000000000000E+00"},
      {1.0, "     1.0000E+00", "    1.000000000000000E+00"},
      {-0.000123456, "    -1.2346E-04", "   -1.234560000000000E-04"},
      {12345.678, "     1.2346E+04", "    1.234567800000000E+04"},
      // Rounds up across every kept digit into the next power of ten.
      {9.99996, "     1.0000E+01", "    9.999960000000000E+00"},
      {1.0 / 3.0, "     3.3333E-01", "    3.333333333333333E-01"},
      {1.5e-120, "     1.5000-120", "    1.500000000000000-120"},
      {0.05, "     5.0000E-02", "    5.000000000000000E-02"},
      {-0.025, "    -2.5000E-02", "   -2.500000000000000E-02"},
      {0.046875, "     4.6875E-02", "    4.687500000000000E-02"},
      // 7/48 and the analytical mean of problem 1, one unit in the last
      // place below it: both print the same.
      {7.0 / 48.0, "     1.4583E-01", "    1.458333333333333E-01"},
      {0.14583333333333331, "     1.4583E-01", "    1.458333333333333E-01"},
  };
  for (const auto& c : casos) conferir(c);
}

// Values whose 17 significant digits end in a 5 right after the kept digits
// although the binary value lies below the half-way point (or is exactly on
// it, where a single rounding goes to even): rounding the digit string half
// up gives a last digit one higher than rounding the binary value once.
TEST(CampoExponencial, DuasArredondagensDiferemDeUma) {
  const CasoExponencial casos[] = {
      // 1.00104999999999999982... : 17 digits 1.0010500000000000.
      {1.00105, "     1.0011E+00", "    1.001050000000000E+00"},
      // Exactly 1.03125: a tie, which a single rounding sends to even.
      {1.03125, "     1.0313E+00", "    1.031250000000000E+00"},
      {6.68485, "     6.6849E+00", "    6.684850000000000E+00"},
      {2.13035, "     2.1304E+00", "    2.130350000000000E+00"},
      {-3.69875, "    -3.6988E+00", "   -3.698750000000000E+00"},
      // 8.031646080592814485...: the 17th digit 5 comes from rounding ...4485.
      {8.0316460805928145, "     8.0316E+00", "    8.031646080592815E+00"},
      {9.4530594239524355, "     9.4531E+00", "    9.453059423952436E+00"},
      {-9.1472040720906165, "    -9.1472E+00", "   -9.147204072090617E+00"},
      // 132.09499999999999886...: the carry passes over a 9.
      {132.095, "     1.3210E+02", "    1.320950000000000E+02"},
      // Negative exponents, the binary value just below the 5.
      {-3.01305e-08, "    -3.0131E-08", "   -3.013050000000000E-08"},
      {1.64335e-07, "     1.6434E-07", "    1.643350000000000E-07"},
      // 9.99994999999999998...e148: the carry reaches the next power of ten,
      // whose exponent takes three digits.
      {9.99995e148, "     1.0000+149", "    9.999950000000000+148"},
      // 17 digits 9.9999999999999845 and 5.0000000000000755 (the corner
      // centroids of the end-to-end meshes).
      {0.9999999999999984, "     1.0000E+00", "    9.999999999999985E-01"},
      {0.5000000000000075, "     5.0000E-01", "    5.000000000000076E-01"},
  };
  for (const auto& c : casos) conferir(c);
}

TEST(CampoExponencial, BordasDoExpoente) {
  const CasoExponencial casos[] = {
      {1e-99, "     1.0000E-99", "    1.000000000000000E-99"},
      // Below 1e-99 in full precision, but 1.0000E-99 once rounded to 5 digits.
      {9.99999e-100, "     1.0000E-99", "    9.999989999999999-100"},
      {1e100, "     1.0000+100", "    1.000000000000000+100"},
      // The carry lifts the exponent past 99: the letter goes.
      {9.99996e99, "     1.0000+100", "    9.999960000000000E+99"},
      {-1e99, "    -1.0000E+99", "   -1.000000000000000E+99"},
      {DBL_MAX, "     1.7977+308", "    1.797693134862316+308"},
      {-DBL_MAX, "    -1.7977+308", "   -1.797693134862316+308"},
      {DBL_MIN, "     2.2251-308", "    2.225073858507201-308"},
      // Subnormals: the smallest one and the largest one.
      {std::numeric_limits<double>::denorm_min(), "     4.9407-324", "    4.940656458412465-324"},
      {std::bit_cast<double>(std::uint64_t{0x000FFFFFFFFFFFFF}), "     2.2251-308", "    2.225073858507201-308"},
      // Negative zero is written as zero, without a sign.
      {-0.0, "     0.0000E+00", "    0.000000000000000E+00"},
  };
  for (const auto& c : casos) conferir(c);
}

TEST(CampoExponencial, MarcadoresDeValoresNaoFinitos) {
  const double inf = std::numeric_limits<double>::infinity();
  const auto de_bits = [](std::uint64_t b) { return std::bit_cast<double>(b); };
  const CasoExponencial casos[] = {
      {inf, "1#INF..........", "1#INF...................."},
      {-inf, "1#INF..........", "1#INF...................."},
      // The NaN of an invalid operation: sign set, quiet, nothing else.
      {de_bits(0xFFF8000000000000), "1#IND..........", "1#IND...................."},
      {de_bits(0x7FF8000000000000), "1#QNAN.........", "1#QNAN..................."},
      {de_bits(0xFFF8000000000001), "1#QNAN.........", "1#QNAN..................."},
      {de_bits(0x7FF0000000000001), "1#SNAN.........", "1#SNAN..................."},
      {de_bits(0xFFF4000000000000), "1#SNAN.........", "1#SNAN..................."},
  };
  for (const auto& c : casos) conferir(c);
}

TEST(CampoExponencial, CampoEstreitoLevaAsteriscos) {
  EXPECT_EQ(exponencial(1.0, 10, 4), "1.0000E+00");
  EXPECT_EQ(exponencial(-1.0, 10, 4), "**********");
  EXPECT_EQ(exponencial(1.5e-120, 9, 4), "*********");
  EXPECT_EQ(exponencial(std::numeric_limits<double>::infinity(), 4, 4), "****");
  // d = 0 keeps the period; d beyond 16 pads with zeros.
  EXPECT_EQ(exponencial(2.5, 8, 0), "  3.E+00");
  EXPECT_EQ(exponencial(0.1, 24, 17), " 1.00000000000000010E-01");
}

TEST(CampoInteiro, AlinhadoADireita) {
  const struct {
    int valor;
    int w;
    const char* texto;
  } casos[] = {
      {0, 12, "           0"},
      {20, 12, "          20"},
      {-7, 12, "          -7"},
      {std::numeric_limits<int>::min(), 12, " -2147483648"},
      {std::numeric_limits<int>::max(), 12, "  2147483647"},
      {12345, 4, "****"},
  };
  for (const auto& c : casos) {
    Registros r;
    campo_inteiro(r, c.valor, c.w);
    EXPECT_EQ(r.bytes, c.texto) << c.valor;
  }
}

TEST(CampoTexto, AlinhadoADireitaOuCortado) {
  Registros r;
  campo_texto(r, "abc", 3);
  texto(r, "|");
  campo_texto(r, "abc", 5);
  texto(r, "|");
  campo_texto(r, "abcdef", 4);
  EXPECT_EQ(r.bytes, "abc|  abc|abcd");
}

TEST(Registros, ColunasEFinsDeRegistro) {
  Registros r;
  texto(r, "ab");
  mover_para_coluna(r, 6);
  texto(r, "c");       // column 6
  mover_para_coluna(r, 3);  // already passed: nothing moves back
  texto(r, "d");
  fim_de_registro(r);
  mover_para_coluna(r, 4);  // the record ends before anything follows: no blanks
  fim_de_registro(r, 3);
  mover_para_coluna(r, 2);
  texto(r, "x");
  fim_de_registro(r);
  EXPECT_EQ(r.bytes, "ab   cd\r\n\r\n\r\n\r\n x\r\n");
}

TEST(Registros, TextosEmWindows1252) {
  EXPECT_EQ(em_cp1252("ç ã õ á é í ú °"), "\xE7 \xE3 \xF5 \xE1 \xE9 \xED \xFA \xB0");
  EXPECT_EQ(em_cp1252("Solução"), "Solu\xE7\xE3o");
  // Plain ASCII and bytes that are not such a sequence pass unchanged.
  EXPECT_EQ(em_cp1252("a=1 \xC3"), "a=1 \xC3");
}

}  // namespace
}  // namespace calor2d
