// 32-byte vectors change the calling convention between builds with and
// without AVX; the helpers taking them are always inlined, never called.
#pragma GCC diagnostic ignored "-Wpsabi"

// The tile kernel in the base instruction set of the build: two 128-bit
// halves per vector of four lanes, and the six chains of a batch the
// sixteen registers hold.

#include <cstdint>

#include "solver/rapido/varredura.hpp"

namespace calor2d::rapido::inline CALOR2D_VARIANTE {

void varrer_ladrilho_base(const Contexto& c, std::int64_t s0, int tamanho, Faixa faixa) {
  varrer_ladrilho_generico<Par, 6>(c, s0, tamanho, faixa);
}

}  // namespace calor2d::rapido::inline CALOR2D_VARIANTE
