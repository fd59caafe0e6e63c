#pragma once
// The sums of the engine, written by the tables of the passes, and the
// vector kernel: one quad of one sweep going east through its positions, an
// independent chain of vector updates; the chains of a step advanced
// together so that their divisions overlap. Included by varredura.hpp only,
// which is compiled once for each instruction set.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "solver/rapido/espaco.hpp"
#include "solver/rapido/passagens.hpp"
#include "solver/rapido/vetor.hpp"

namespace calor2d::rapido::inline CALOR2D_VARIANTE {

// The plain update of a volume on its record, or of the lanes of a vector
// on theirs (record layout R), with the terms of the pass's table summed
// from left to right,
//   (c0*v0 + c1*v1 + ... + bp) / ap,
// valor.operator()<k>() giving the neighbour value of term k.
template <typename V, typename R, const auto& termos, typename Valor>
[[gnu::always_inline]] inline V atualizacao(const double* r, const Valor& valor) {
  return [&]<std::size_t... k>(std::index_sequence<k...>) __attribute__((always_inline)) {
    return ((... + (carregar<V>(r + R::em(k)) * valor.template operator()<k>())) + carregar<V>(r + R::em(R::bp))) /
           carregar<V>(r + R::em(R::ap));
  }
  (std::make_index_sequence<termos.size()>{});
}

// The neighbours of the vector a chain updates, by place: lane m of
// em<di, dj>() holds the neighbour (i + di, j + dj) of lane m's volume
// (i, j). The middle is not used.
template <typename V>
struct Vizinhos {
  V v[3][3];
  template <int di, int dj>
  [[gnu::always_inline]] V& em() {
    return v[dj + 1][di + 1];
  }
  template <int di, int dj>
  [[gnu::always_inline]] const V& em() const {
    return v[dj + 1][di + 1];
  }
};

// What a chain carries from one position to the next: the neighbours of
// the west column and the south and north ones of its own.
template <typename V>
[[gnu::always_inline]] inline void levar(Vizinhos<V>& para, const Vizinhos<V>& de) {
  para.template em<-1, -1>() = de.template em<-1, -1>();
  para.template em<-1, 0>() = de.template em<-1, 0>();
  para.template em<-1, 1>() = de.template em<-1, 1>();
  para.template em<0, -1>() = de.template em<0, -1>();
  para.template em<0, 1>() = de.template em<0, 1>();
}

// The neighbours (di, dj) of the vector at t, from the vectors that hold
// them: na_quad(di, dj) and, for dj other than 0, na_vizinha(di, dj), at
// the offsets given.
template <typename V, int dj>
[[gnu::always_inline]] inline V vizinho(const double* t, Indice do_quad, Indice da_vizinha) {
  if constexpr (dj < 0) return acima(carregar<V>(t + do_quad), carregar<V>(t + da_vizinha));
  if constexpr (dj > 0) return abaixo(carregar<V>(t + do_quad), carregar<V>(t + da_vizinha));
  return carregar<V>(t + do_quad);
}
template <typename V, int di, int dj>
[[gnu::always_inline]] inline V vizinho(const double* t, const Geometria& g) {
  return vizinho<V, dj>(t, g.deslocamento(na_quad(di, dj)), g.deslocamento(na_vizinha(di, dj)));
}

// The vector a chain updates at the next step with the same f: a quad up.
inline constexpr Origem na_proxima_etapa = {1, -posicoes_por_quad};

// One quad of one sweep going east through its positions. Besides the
// position it carries the neighbours the next update has already (the
// columns west of it and its own: the last result among them).
// The quads of a group's first sweep read their records and their north
// quad from memory (the other sweeps find them in the cache); such a chain
// also asks the memory, position by position, for what the same sweep's
// quad reads at the next step (addresses as integers: near the end they
// point past the workspace, and a prefetch never faults).
template <typename V>
struct Cadeia {
  double* t;                       // vector (b, x) of T
  const double* r;                 // record of (b, x)
  const std::int64_t* mx;          // mask of position x
  typename MascaraDe<V>::tipo mq;  // mask of quad b
  Vizinhos<V> viz;
  std::uintptr_t adiante_r = 0;  // record at na_proxima_etapa, or 0: nothing to ask for
  std::uintptr_t adiante_t = 0;  // the vector of T its north-east neighbours come from
};

// The chain at vector (b, x). Positions before x are already new in this
// sweep, those after it still old, as the quads below are all new and those
// above all old.
template <typename V>
[[gnu::always_inline]] inline void iniciar(Cadeia<V>& cadeia, const Contexto& c, Indice b, Indice x) {
  const Geometria& g = c.g;
  cadeia.t = c.T + g.vetor(b, x);
  cadeia.r = c.reg + g.registro(b, x) * RegistroReal::doubles;
  cadeia.mx = c.mascara_x + g.registro(0, x) * lanes;
  cadeia.mq = carregar_mascara<typename MascaraDe<V>::tipo>(c.mascara_q + b * lanes);
  cadeia.viz.template em<-1, -1>() = vizinho<V, -1, -1>(cadeia.t, g);
  cadeia.viz.template em<0, -1>() = vizinho<V, 0, -1>(cadeia.t, g);
  cadeia.viz.template em<-1, 0>() = vizinho<V, -1, 0>(cadeia.t, g);
  cadeia.viz.template em<-1, 1>() = vizinho<V, -1, 1>(cadeia.t, g);
  cadeia.viz.template em<0, 1>() = vizinho<V, 0, 1>(cadeia.t, g);
  cadeia.adiante_r = 0;
}

// A chain of a group's first sweep asks, position by position, for the
// record it reads at the next step and for the vector its north-east
// neighbours then come from (the furthest it reads).
template <typename V>
[[gnu::always_inline]] inline void pedir_adiante(Cadeia<V>& cadeia, const Contexto& c) {
  const Geometria& g = c.g;
  const std::uintptr_t bytes = sizeof(double);
  const Origem o = na_proxima_etapa;
  const Origem ne = na_vizinha(1, 1);
  cadeia.adiante_r = reinterpret_cast<std::uintptr_t>(cadeia.r) +
                     (g.registro(o.db, o.dx) - g.registro(0, 0)) * RegistroReal::doubles * bytes;
  cadeia.adiante_t =
      reinterpret_cast<std::uintptr_t>(cadeia.t) + g.deslocamento({o.db + ne.db, o.dx + ne.dx}) * bytes;
}

// `passos` positions of K chains, advanced together so that their updates
// overlap. Each lane computes the plain update of its volume on the record;
// where a lane holds no real volume (M) it keeps its value. The chains and
// the doubles of a quad row (L) are copied into local variables: the stores
// into T may alias anything in memory, the locals stay in registers (and
// each offset is L times a constant plus a constant). Between two
// positions, `entre()` (a volume of the ring).
template <typename V, int K, bool M, typename Entre>
[[gnu::always_inline]] inline void avancar(Cadeia<V>* cadeias, Indice passos, const Geometria& g, Entre& entre) {
  using Msk = typename MascaraDe<V>::tipo;
  // The column east of the vector updated: the east neighbour, and the
  // vectors that bring the north-east and south-east neighbours into their
  // lanes. The south-east neighbour's own quad's vector is that of the west
  // neighbour, the last result, taken from its register: loaded from memory
  // just after its store, it would wait for the store.
  static_assert(na_quad(1, -1).db == na_quad(-1, 0).db && na_quad(1, -1).dx == na_quad(-1, 0).dx);
  const Indice L = g.doubles_por_quad();
  double* t[K];
  const double* r[K];
  const std::int64_t* mx[K];
  Msk mq[K];
  Vizinhos<V> viz[K];
  std::uintptr_t ar[K], at[K];
#pragma GCC unroll 8
  for (int q = 0; q < K; ++q) {
    const Cadeia<V>& cadeia = cadeias[q];
    t[q] = cadeia.t, r[q] = cadeia.r, mx[q] = cadeia.mx, mq[q] = cadeia.mq;
    levar(viz[q], cadeia.viz);
    ar[q] = cadeia.adiante_r, at[q] = cadeia.adiante_t;
  }
  for (Indice passo = 0; passo < passos; ++passo) {
#pragma GCC unroll 8
    for (int q = 0; q < K; ++q) {
      Vizinhos<V>& v = viz[q];
      if (ar[q] != 0) {
        for (std::uintptr_t l = 0; l < RegistroReal::doubles * sizeof(double); l += linha_de_cache)
          __builtin_prefetch(reinterpret_cast<const void*>(ar[q] + l));
        __builtin_prefetch(reinterpret_cast<const void*>(at[q]));
        ar[q] += RegistroReal::doubles * sizeof(double);
        at[q] += lanes * sizeof(double);
      }
      v.template em<1, -1>() = acima(v.template em<-1, 0>(), carregar<V>(t[q] + deslocamento(na_vizinha(1, -1), L)));
      v.template em<1, 1>() = vizinho<V, 1>(t[q], deslocamento(na_quad(1, 1), L), deslocamento(na_vizinha(1, 1), L));
      v.template em<1, 0>() = carregar<V>(t[q] + deslocamento(na_quad(1, 0), L));
      V novo = atualizacao<V, RegistroReal, termos_reais>(r[q], [&]<std::size_t k>() __attribute__((always_inline)) {
        return v.template em<termos_reais[k].di, termos_reais[k].dj>();
      });
      if constexpr (M) novo = misturar(carregar_mascara<Msk>(mx[q]) & mq[q], novo, carregar<V>(t[q]));
      guardar(t[q], novo);
      // One position east: the neighbours of the middle column become those
      // of the west one, the east column's those of the middle.
      v.template em<-1, -1>() = v.template em<0, -1>();
      v.template em<0, -1>() = v.template em<1, -1>();
      v.template em<-1, 1>() = v.template em<0, 1>();
      v.template em<0, 1>() = v.template em<1, 1>();
      v.template em<-1, 0>() = novo;
      t[q] += lanes;
      r[q] += RegistroReal::doubles;
      mx[q] += lanes;
    }
    entre();
  }
#pragma GCC unroll 8
  for (int q = 0; q < K; ++q) {
    Cadeia<V>& cadeia = cadeias[q];
    cadeia.t = t[q], cadeia.r = r[q], cadeia.mx = mx[q];
    levar(cadeia.viz, viz[q]);
    cadeia.adiante_r = ar[q], cadeia.adiante_t = at[q];
  }
}

template <bool M, typename V, typename Entre, int... K>
[[gnu::always_inline]] inline void avancar_por_numero(int n_cadeias, Cadeia<V>* cadeias, Indice passos,
                                                      const Geometria& g, Entre& entre,
                                                      std::integer_sequence<int, K...>) {
  if (passos > 0) ((n_cadeias == K + 1 ? avancar<V, K + 1, M>(cadeias, passos, g, entre) : void()), ...);
}

// n_cadeias chains, the first at position x[0] and so on, advanced together
// `passos` positions: with masks where some lane of some chain is outside
// the grid (a position outside the full ones, a quad past the last real
// row: `parcial`), without in the middle. At most `max_cadeias` chains go
// together: each carries five vectors, and the kernel of each instruction
// set takes as many as its vector registers hold without spilling more
// than the overlap gains.
template <int max_cadeias, typename V, typename Entre>
[[gnu::always_inline]] inline void avancar_juntas(Cadeia<V>* cadeias, const Indice* x, int n_cadeias, Indice passos,
                                                  bool parcial, const Geometria& g, Entre& entre) {
  Indice sem_de = passos, sem_ate = passos;
  if (!parcial) {
    sem_de = 0;
    for (int q = 0; q < n_cadeias; ++q) {
      sem_de = std::max(sem_de, primeira_cheia - x[q]);
      sem_ate = std::min(sem_ate, g.ultima_cheia() + 1 - x[q]);
    }
    sem_de = std::min(sem_de, passos);
    sem_ate = std::max(sem_ate, sem_de);
  }
  const auto K = std::make_integer_sequence<int, max_cadeias>{};
  avancar_por_numero<true>(n_cadeias, cadeias, sem_de, g, entre, K);
  avancar_por_numero<false>(n_cadeias, cadeias, sem_ate - sem_de, g, entre, K);
  avancar_por_numero<true>(n_cadeias, cadeias, passos - sem_ate, g, entre, K);
}

}  // namespace calor2d::rapido::inline CALOR2D_VARIANTE
