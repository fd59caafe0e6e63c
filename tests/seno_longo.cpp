// The long run of the sine against MPFR: ten million random arguments in
// [0, pi/2], the range calor2d's formulas take the sine of. A ctest test of
// its own with the label "longo", which ./testes.sh leaves out and CI runs
// (ctest -L longo); the default suite checks 200 000 such arguments.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "matematica/seno.hpp"
#include "referencia_seno.hpp"

namespace calor2d {
namespace {

#ifdef CALOR2D_COM_MPFR

TEST(SenoLongo, DezMilhoesDeArgumentosEntreZeroEPiSobre2) {
  constexpr long argumentos = 10'000'000;
  teste::SenoMPFR referencia;
  std::mt19937_64 gerador(20240613);
  long errados = 0;
  long errados_da_biblioteca = 0;
  for (long k = 0; k < argumentos; ++k) {
    const double x = static_cast<double>(gerador() >> 11) * 0x1p-53 * (pi / 2);
    const double esperado = referencia(x);
    if (!teste::mesmo_double(seno(x), esperado) && ++errados <= 20)
      ADD_FAILURE() << std::hexfloat << "sin(" << x << ") gave " << seno(x) << ", MPFR gives " << esperado;
    errados_da_biblioteca += !teste::mesmo_double(std::sin(x), esperado);
  }
  EXPECT_EQ(errados, 0);
  // For the record: how often the C library's sine is off by a unit.
  RecordProperty("library_sine_wrong", std::to_string(errados_da_biblioteca));
  std::printf("the C library's sin differs from MPFR on %ld of %ld arguments\n", errados_da_biblioteca, argumentos);
}

#else

TEST(SenoLongo, PrecisaDoMPFR) { GTEST_SKIP() << teste::sem_mpfr; }

#endif

}  // namespace
}  // namespace calor2d
