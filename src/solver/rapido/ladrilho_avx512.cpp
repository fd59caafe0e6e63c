// 32-byte vectors change the calling convention between builds with and
// without AVX; the helpers taking them are always inlined, never called.
#pragma GCC diagnostic ignored "-Wpsabi"

// The tile kernel in the AVX-512 instructions: with four lanes the same
// 256-bit vector as AVX2 (AVX512VL), with eight one 512-bit vector; either
// way 32 vector registers instead of 16 (fewer of the chains' neighbours
// spilled to the stack), mask registers for the lanes a vector keeps, and
// one instruction for each lane shuffle. More than six chains a batch were
// measured no faster: six it is.

#include <cstdint>

#include "solver/rapido/varredura.hpp"

namespace calor2d::rapido::inline CALOR2D_VARIANTE {

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx512f,avx512vl")]] void varrer_ladrilho_avx512(const Contexto& c, std::int64_t s0, int tamanho, Faixa faixa) {
  varrer_ladrilho_generico<Vetor, 6>(c, s0, tamanho, faixa);
}
#else
// Never chosen: the processor has no such instructions.
void varrer_ladrilho_avx512(const Contexto& c, std::int64_t s0, int tamanho, Faixa faixa) {
  varrer_ladrilho_base(c, s0, tamanho, faixa);
}
#endif

}  // namespace calor2d::rapido::inline CALOR2D_VARIANTE
