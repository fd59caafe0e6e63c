// 32-byte vectors change the calling convention between builds with and
// without AVX; the helpers taking them are always inlined, never called.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "solver/rapido/ladrilho.hpp"

#include <algorithm>
#include <cstdint>

#include "solver/rapido/varredura.hpp"

namespace calor2d::rapido::inline CALOR2D_VARIANTE {

void anel_do_passo(const Contexto& c, const Indice* b, const std::int64_t* s, int n_quads, Faixa faixa) {
  const Geometria& g = c.g;
  Indice j0[max_em_voo], j1[max_em_voo], niveis = 0;
  for (int q = 0; q < n_quads; ++q) {
    if (b[q] == g.quad_norte && !g.norte_adiantado) {
      const Colunas norte = colunas_norte(g, s[q], faixa);
      // Nothing of the row is read when the tile holds none of its volumes:
      // the volume west of the tile's columns may then be another thread's
      // to write (the corner is written back, unchanged, by the vectors
      // whose lanes hold it).
      if (norte.i0 <= norte.i1) {
        double anterior = c.T[g.celula(norte.i0 - 1, g.n2f)];
        for (Indice i = norte.i0; i <= norte.i1; ++i)
          anterior = atualizar_na_linha<termos_norte>(c, c.norte, i - 2, i, g.n2f, anterior);
      }
    }
    j0[q] = primeira_linha_do_anel(b[q]);
    j1[q] = g.ultima_linha_do_anel(b[q]);
    niveis = std::max(niveis, j1[q] - j0[q] + 1);
  }
  // The last west and east cells each quad's chains updated, when the cell
  // below the next one was among them (the cells of a chain in the tile are
  // consecutive: f grows with j).
  double oeste[max_em_voo], leste[max_em_voo];
  bool tem_oeste[max_em_voo] = {}, tem_leste[max_em_voo] = {};
  for (Indice nivel = 0; nivel < niveis; ++nivel) {
    for (int q = 0; q < n_quads; ++q) {
      const Indice j = j0[q] + nivel;
      if (j > j1[q]) continue;
      if (faixa.tem(f_oeste(j, s[q]))) {
        if (!tem_oeste[q]) oeste[q] = c.T[g.celula(1, j - 1)];
        oeste[q] = atualizar_na_coluna<termos_oeste>(c, c.oeste, j - 2, 1, j, oeste[q]);
        tem_oeste[q] = true;
      }
      if (faixa.tem(f_leste(g, j, s[q]))) {
        if (!tem_leste[q]) leste[q] = c.T[g.celula(g.n1f, j - 1)];
        leste[q] = atualizar_na_coluna<termos_leste>(c, c.leste, j - 2, g.n1f, j, leste[q]);
        tem_leste[q] = true;
      }
    }
  }
}

Ladrilho ladrilho_para(Instrucoes pedidas) {
#if CALOR2D_LANES == 8
  // Eight lanes fill a 512-bit vector, which AVX-512 alone has: the engine
  // of eight lanes is chosen only where the processor has it.
  static_cast<void>(pedidas);
  return varrer_ladrilho_avx512;
#else
  switch (instrucoes_do_processador(pedidas)) {
    case Instrucoes::avx512:
      return varrer_ladrilho_avx512;
    case Instrucoes::avx2:
      return varrer_ladrilho_avx2;
    case Instrucoes::base:
      break;
  }
  return varrer_ladrilho_base;
#endif
}

}  // namespace calor2d::rapido::inline CALOR2D_VARIANTE
