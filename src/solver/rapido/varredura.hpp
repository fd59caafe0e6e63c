#pragma once
// The group's pipeline over the updates of one tile, written once for
// every instruction set: ladrilho.cpp compiles it for the base set,
// ladrilho_avx2.cpp and ladrilho_avx512.cpp for the wider ones, each file on
// its own so that the three compile side by side. Everything here is
// inlined into the one function of each file that carries the instruction
// set (a function compiled out of line would be compiled for the base set).

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "solver/rapido/cadeia.hpp"
#include "solver/rapido/espaco.hpp"
#include "solver/rapido/ladrilho.hpp"

namespace calor2d::rapido::inline CALOR2D_VARIANTE {

// New T of ring volume (i, j), the k-th of the pass `anel`, whose terms
// are `termos`: the plain formula on its record. The term whose neighbour is
// the volume the pass updated just before, at (di, dj), takes `anterior`
// from a register: loaded from memory, just after the store of the same
// code for another chain of updates, it would make the processor hold every
// such load until that store (it predicts the loads of one instruction from
// the stores they met before) and run the chains of a step one after
// another. Returns the new value.
template <const auto& termos, int di, int dj>
[[gnu::always_inline]] inline double atualizar_anel(const Contexto& c, const Anel& anel, Indice k, Indice i, Indice j,
                                                    double anterior) {
  constexpr std::size_t termo_anterior = termo_em(termos, di, dj);
  static_assert(termo_anterior < termos.size());
  const double* r = anel.reg + k * RegistroAnel::doubles;
  const auto& desloc = anel.desloc[static_cast<std::size_t>(lane_da_linha(j))];
  double* t = c.T + c.g.celula(i, j);
  return *t = atualizacao<double, RegistroAnel, termos>(
             r, [&]<std::size_t termo>() __attribute__((always_inline)) {
               if constexpr (termo == termo_anterior)
                 return anterior;
               else
                 return t[desloc[termo]];
             });
}
// Along a row the volume before is the west neighbour, along a column the
// south one.
template <const auto& termos>
[[gnu::always_inline]] inline double atualizar_na_linha(const Contexto& c, const Anel& anel, Indice k, Indice i,
                                                        Indice j, double anterior) {
  return atualizar_anel<termos, -1, 0>(c, anel, k, i, j, anterior);
}
template <const auto& termos>
[[gnu::always_inline]] inline double atualizar_na_coluna(const Contexto& c, const Anel& anel, Indice k, Indice i,
                                                         Indice j, double anterior) {
  return atualizar_anel<termos, 0, -1>(c, anel, k, i, j, anterior);
}

// Columns i0 .. i1 of the south and the north row whose updates of sweep s
// lie in the tile (f grows by one a column).
struct Colunas {
  Indice i0, i1;
};
inline Colunas colunas_sul(const Geometria& g, std::int64_t s, Faixa faixa) {
  const std::int64_t f0 = f_sul(0, s);
  return {std::max<std::int64_t>(2, faixa.de - f0), std::min<std::int64_t>(g.n1f - 1, faixa.ate - 1 - f0)};
}
inline Colunas colunas_norte(const Geometria& g, std::int64_t s, Faixa faixa) {
  const std::int64_t f0 = f_norte(g, 0, s);
  return {std::max<std::int64_t>(2, faixa.de - f0), std::min<std::int64_t>(g.n1f - 1, faixa.ate - 1 - f0)};
}


// The ring volumes the quads of a step read as new and that no quad before
// them has brought in, those of the tile, for quad b[q] of sweep s[q], q <
// n_quads: the north row (unless brought in the step before) before the
// west and east cells of row J; the west and east cells of the quad's ring
// rows. The cells of one quad form two chains of dependent updates (each
// reads the cell below it as new); those of the step's quads, rows apart,
// are independent, so they go row by row across the quads and their chains
// overlap.
// (ladrilho.cpp)
void anel_do_passo(const Contexto& c, const Indice* b, const std::int64_t* s, int n_quads, Faixa faixa);

// A row of the ring, south or north, brought in one volume at a time between
// the positions of the quads of a step: `restantes` volumes of row j from
// column i, the k-th record of pass `anel` first. Its volumes form one chain
// of dependent updates (each reads its west neighbour as new); done between
// the vector updates they overlap with them.
struct Linha {
  const Anel* anel;
  Indice k, i, j, restantes;
  double anterior;  // the value of (i-1, j)
};

// The rows a step brings in for the quads of the next step.
struct Linhas {
  Linha l[2];
  int n_linhas = 0, atual = 0;

  void juntar(const Contexto& c, const Anel& anel, Indice j, Colunas colunas) {
    if (colunas.i0 <= colunas.i1)
      l[n_linhas++] = {
          &anel, colunas.i0 - 2, colunas.i0, j, colunas.i1 - colunas.i0 + 1, c.T[c.g.celula(colunas.i0 - 1, j)]};
  }
  // The next volume, if any is left.
  [[gnu::always_inline]] inline void um_volume(const Contexto& c) {
    if (atual == n_linhas) return;
    Linha& corrente = l[atual];
    corrente.anterior = corrente.j == 1 ? atualizar_na_linha<termos_sul>(c, *corrente.anel, corrente.k, corrente.i,
                                                                         corrente.j, corrente.anterior)
                                        : atualizar_na_linha<termos_norte>(c, *corrente.anel, corrente.k, corrente.i,
                                                                           corrente.j, corrente.anterior);
    ++corrente.k, ++corrente.i;
    if (--corrente.restantes == 0) ++atual;
  }
};

// The updates of one tile in a group of `tamanho` sweeps, the first being
// sweep s0 of the block: the group's pipeline, each sweep
// quads_entre_varreduras quads behind the one before it (at step `etapa`,
// sweep s0+u does quad etapa - quads_entre_varreduras*u), restricted to the
// tile. At each step the
// ring cells come first, then the quads of the step as chains advanced
// together, the shorter ones (cut by the west or east edge of the grid)
// leaving first. The quads of one step neither read nor write what another
// writes.
// Between their positions the step brings in the south row of the sweep
// whose quad 0 comes next, and the north row of the sweep whose quad
// `quad_norte` comes next when row J is not the first of its quad: each
// needs row 2 or row J of the sweep before it, finished two steps earlier,
// and nothing a quad of this step reads or writes touches it. So the steps
// start one before the first quad's.
// Chains go in batches of at most `max_cadeias` (cadeia.hpp).
template <typename V, int max_cadeias>
[[gnu::always_inline]] inline void varrer_ladrilho_generico(const Contexto& c, std::int64_t s0, int tamanho,
                                                            Faixa faixa) {
  const Geometria& g = c.g;
  const auto atraso = [](int u) { return quads_entre_varreduras * u; };
  // The quads of each sweep with updates in the tile, and the steps they span.
  Indice b_de[max_em_voo], b_ate[max_em_voo];
  Indice etapa_de = PTRDIFF_MAX, etapa_ate = PTRDIFF_MIN;
  for (int u = 0; u < tamanho; ++u) {
    const std::int64_t s = s0 + u;
    b_de[u] = std::max<std::int64_t>(0, dividir_acima(faixa.de - (f_do_quad(g, 0, s).ate - 1), f_por_quad));
    b_ate[u] = std::min<std::int64_t>(g.nQ - 1, dividir_abaixo(faixa.ate - 1 - f_do_quad(g, 0, s).de, f_por_quad));
    if (b_de[u] <= b_ate[u]) {
      etapa_de = std::min(etapa_de, b_de[u] + atraso(u));
      etapa_ate = std::max(etapa_ate, b_ate[u] + atraso(u));
    }
  }
  for (Indice etapa = etapa_de - 1; etapa <= etapa_ate; ++etapa) {
    Indice b[max_em_voo];
    std::int64_t s[max_em_voo];
    int n_quads = 0;
    for (int u = 0; u < tamanho; ++u) {
      const Indice quad = etapa - atraso(u);
      if (quad < b_de[u] || quad > b_ate[u]) continue;
      b[n_quads] = quad;
      s[n_quads++] = s0 + u;
    }
    anel_do_passo(c, b, s, n_quads, faixa);
    Cadeia<V> cadeias[max_em_voo];
    Indice x[max_em_voo], fim[max_em_voo];
    int n_cadeias = 0;
    bool parcial = false;
    for (int a = 0; a < n_quads; ++a) {
      const std::int64_t f0 = f_vetor(b[a], 0, s[a]);
      const Indice xa = std::max<std::int64_t>(primeira_posicao, faixa.de - f0);
      const Indice xb = std::min<std::int64_t>(g.ultima_posicao() + 1, faixa.ate - f0);
      if (xa >= xb) continue;
      // In order of the positions left, shortest first.
      int q = n_cadeias++;
      for (; q > 0 && fim[q - 1] - x[q - 1] > xb - xa; --q) {
        x[q] = x[q - 1];
        fim[q] = fim[q - 1];
        cadeias[q] = cadeias[q - 1];
      }
      iniciar(cadeias[q], c, b[a], xa);
      if (s[a] == s0 && b[a] + 1 < g.nQ) pedir_adiante(cadeias[q], c);
      x[q] = xa;
      fim[q] = xb;
      parcial = parcial || linha(b[a], lanes - 1) > g.J;
    }
    Linhas linhas;
    for (int u = 0; u < tamanho; ++u) {
      const Indice quad = etapa + 1 - atraso(u);
      if (quad < b_de[u] || quad > b_ate[u]) continue;
      if (quad == 0) linhas.juntar(c, c.sul, 1, colunas_sul(g, s0 + u, faixa));
      if (quad == g.quad_norte && g.norte_adiantado) linhas.juntar(c, c.norte, g.n2f, colunas_norte(g, s0 + u, faixa));
    }
    const auto entre = [&]() __attribute__((always_inline)) { linhas.um_volume(c); };
    // Batches of at most max_cadeias chains, in order of length.
    for (int lote = 0; lote < n_cadeias; lote += max_cadeias) {
      const int ate = std::min(n_cadeias, lote + max_cadeias);
      for (int q = lote; q < ate; ++q) {
        const Indice passos = fim[q] - x[q];
        avancar_juntas<max_cadeias>(cadeias + q, x + q, ate - q, passos, parcial, g, entre);
        for (int r = q; r < ate; ++r) x[r] += passos;
      }
    }
    while (linhas.atual < linhas.n_linhas) linhas.um_volume(c);
  }
}

// The kernel of each instruction set (ladrilho_para chooses among them).
// None uses fused multiply-adds: the build has -ffp-contract=off.
void varrer_ladrilho_base(const Contexto& c, std::int64_t s0, int tamanho, Faixa faixa);
void varrer_ladrilho_avx2(const Contexto& c, std::int64_t s0, int tamanho, Faixa faixa);
void varrer_ladrilho_avx512(const Contexto& c, std::int64_t s0, int tamanho, Faixa faixa);

}  // namespace calor2d::rapido::inline CALOR2D_VARIANTE
