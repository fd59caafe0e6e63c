#pragma once
// What the sine's tests compare with: bit-for-bit equality of doubles, and
// MPFR's correctly rounded sine where the build found MPFR
// (CALOR2D_COM_MPFR); elsewhere the tests that need it are skipped.

#include <bit>
#include <cmath>
#include <cstdint>

#ifdef CALOR2D_COM_MPFR
#include <mpfr.h>
#endif

namespace calor2d::teste {

// The same double, bit for bit (so +0 and -0 differ), or both not-a-number.
inline bool mesmo_double(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

// Why a test that needs MPFR does not run.
inline constexpr const char* sem_mpfr = "MPFR was not found when the build was configured (Debian: libmpfr-dev)";

#ifdef CALOR2D_COM_MPFR
// The sine of x rounded to the nearest double, subnormal results included
// (with binary64's exponent range, mpfr_subnormalize rounds them as the
// double format does). One object serves many calls.
class SenoMPFR {
 public:
  SenoMPFR() { mpfr_init2(v_, 53); }
  ~SenoMPFR() { mpfr_clear(v_); }
  SenoMPFR(const SenoMPFR&) = delete;
  SenoMPFR& operator=(const SenoMPFR&) = delete;

  double operator()(double x) {
    const mpfr_exp_t emin = mpfr_get_emin();
    const mpfr_exp_t emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_set_d(v_, x, MPFR_RNDN);  // exact: the precision is 53 bits
    const int sentido = mpfr_sin(v_, v_, MPFR_RNDN);
    mpfr_subnormalize(v_, sentido, MPFR_RNDN);
    const double y = mpfr_get_d(v_, MPFR_RNDN);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return y;
  }

 private:
  mpfr_t v_;
};
#endif

}  // namespace calor2d::teste
