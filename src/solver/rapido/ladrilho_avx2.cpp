// 32-byte vectors change the calling convention between builds with and
// without AVX; the helpers taking them are always inlined, never called.
#pragma GCC diagnostic ignored "-Wpsabi"

// The tile kernel in the AVX2 instructions: one 256-bit vector of four
// lanes, and six chains a batch (beyond six the sixteen vector registers
// spill more than the overlap gains).

#include <cstdint>

#include "solver/rapido/varredura.hpp"

namespace calor2d::rapido::inline CALOR2D_VARIANTE {

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void varrer_ladrilho_avx2(const Contexto& c, std::int64_t s0, int tamanho, Faixa faixa) {
  varrer_ladrilho_generico<Vetor, 6>(c, s0, tamanho, faixa);
}
#else
// Never chosen: the processor has no such instructions.
void varrer_ladrilho_avx2(const Contexto& c, std::int64_t s0, int tamanho, Faixa faixa) {
  varrer_ladrilho_base(c, s0, tamanho, faixa);
}
#endif

}  // namespace calor2d::rapido::inline CALOR2D_VARIANTE
