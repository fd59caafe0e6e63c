/*
 * Runs each 8-byte argument through calor2d's sine and MPFR's sine, returning a message for the
 * first wrong result or floating-point flag, else an empty string.
 */
#include <bit>
#include <cfenv>
#include <cmath>
#include <sstream>

#include "arnes.hpp"
#include "matematica/seno.hpp"
#include "referencia_seno.hpp"

namespace calor2d::arnes {

std::string seno_contra_mpfr(std::span<const std::uint8_t> bytes) {
  teste::SenoMPFR referencia;
  for (std::size_t k = 0; k + 8 <= bytes.size(); k += 8) {
    std::uint64_t bits = 0;
    // Starts from the last byte so that byte k ends lowest: bytes 00 00 00 00 00 00 F0 3F give
    // 0x3FF0000000000000, which is 1.0.
    for (int b = 7; b >= 0; --b) bits = (bits << 8) | bytes[k + b];
    const double x = std::bit_cast<double>(bits);
    // The flags are cleared just before seno and read before the MPFR call, so only seno's flags
    // are tested.
    std::feclearexcept(FE_ALL_EXCEPT);
    const double y = seno(x);
    const int excecoes = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    const double esperado = referencia(x);
    std::ostringstream erro;
    erro << std::hexfloat << "sin(" << x << ")";
    if (!teste::mesmo_double(y, esperado)) {
      erro << " gave " << y << ", MPFR gives " << esperado;
      return erro.str();
    }
    if (std::isfinite(x) && excecoes != 0) return erro.str() + " raised invalid, divide-by-zero or overflow";
    if (std::isinf(x) && (excecoes & FE_INVALID) == 0) return erro.str() + " did not raise invalid";
  }
  return "";
}

}  // namespace calor2d::arnes
