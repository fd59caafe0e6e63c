#pragma once
// The vector of the engine: `lanes` doubles, the lanes of one update of a
// quad (README.md in this folder), and the lane shuffles that bring a
// neighbour row into the lanes that read it. Sums, products and quotients
// are those of each lane, correctly rounded as the plain sweep's, in one of
// three forms: four lanes in one 256-bit vector (AVX2, AVX-512VL) or in two
// 128-bit halves (the base instruction set: SSE2 on x86-64), or eight lanes
// in one 512-bit vector (AVX-512). A plain double is the same thing with one
// lane, for the ring volumes.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "solver/rapido/variante.hpp"

namespace calor2d::rapido::inline CALOR2D_VARIANTE {

using Indice = std::ptrdiff_t;

// Lanes of a vector: consecutive real rows, four or eight (variante.hpp).
inline constexpr Indice lanes = CALOR2D_LANES;

typedef double Vetor __attribute__((vector_size(lanes * sizeof(double)), __may_alias__));
typedef std::int64_t Mascara __attribute__((vector_size(lanes * sizeof(std::int64_t)), __may_alias__));

// 32-byte and 64-byte vectors change the calling convention between builds
// with and without AVX; the helpers taking them are always inlined, never
// called.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// The lane selection of a vector (all bits set in a lane that is updated).
template <typename V>
struct MascaraDe {
  using tipo = Mascara;
};

// Doubles of one value: 1 for a plain double, `lanes` for a vector.
template <typename V>
inline constexpr Indice largura_de = lanes;
template <>
inline constexpr Indice largura_de<double> = 1;

template <typename V>
[[gnu::always_inline]] inline V carregar(const double* p) {
  return *reinterpret_cast<const V*>(p);
}

template <typename V>
[[gnu::always_inline]] inline void guardar(double* p, const V& v) {
  *reinterpret_cast<V*>(p) = v;
}

template <typename M>
[[gnu::always_inline]] inline M carregar_mascara(const std::int64_t* p) {
  return *reinterpret_cast<const M*>(p);
}

// a where the mask is set, b elsewhere.
template <typename V, typename M>
[[gnu::always_inline]] inline V misturar(const M& m, const V& a, const V& b) {
  return m ? a : b;
}

// (b[top], a0, a1, ..., a[top-1]): each lane takes the lane below it, lane 0
// the top lane of b. The neighbours one row down: a is the vector of the
// same quad, b that of the quad below.
template <typename V>
[[gnu::always_inline]] inline V acima(const V& a, const V& b) {
  return [&]<std::size_t... m>(std::index_sequence<m...>) __attribute__((always_inline)) {
    return __builtin_shufflevector(a, b, (m == 0 ? 2 * lanes - 1 : static_cast<Indice>(m) - 1)...);
  }
  (std::make_index_sequence<lanes>{});
}

// (a1, a2, ..., a[top], c0): each lane takes the lane above it, the top lane
// the bottom lane of c. The neighbours one row up: a is the vector of the
// same quad, c that of the quad above.
template <typename V>
[[gnu::always_inline]] inline V abaixo(const V& a, const V& c) {
  return [&]<std::size_t... m>(std::index_sequence<m...>) __attribute__((always_inline)) {
    return __builtin_shufflevector(a, c, (static_cast<Indice>(m) + 1)...);
  }
  (std::make_index_sequence<lanes>{});
}

#if CALOR2D_LANES == 4
// The base set's vector: the four lanes in two 128-bit halves.
typedef double Meio __attribute__((vector_size(16), __may_alias__));
typedef std::int64_t MeiaMascara __attribute__((vector_size(16), __may_alias__));
struct Par {
  Meio baixo, alto;  // lanes 0 and 1, lanes 2 and 3
};
struct ParMascara {
  MeiaMascara baixo, alto;
};

[[gnu::always_inline]] inline Par operator+(const Par& a, const Par& b) { return {a.baixo + b.baixo, a.alto + b.alto}; }
[[gnu::always_inline]] inline Par operator*(const Par& a, const Par& b) { return {a.baixo * b.baixo, a.alto * b.alto}; }
[[gnu::always_inline]] inline Par operator/(const Par& a, const Par& b) { return {a.baixo / b.baixo, a.alto / b.alto}; }
[[gnu::always_inline]] inline ParMascara operator&(const ParMascara& a, const ParMascara& b) {
  return {a.baixo & b.baixo, a.alto & b.alto};
}

template <>
struct MascaraDe<Par> {
  using tipo = ParMascara;
};
template <>
[[gnu::always_inline]] inline Par carregar<Par>(const double* p) {
  return {carregar<Meio>(p), carregar<Meio>(p + 2)};
}
[[gnu::always_inline]] inline void guardar(double* p, const Par& v) {
  guardar(p, v.baixo);
  guardar(p + 2, v.alto);
}
template <>
[[gnu::always_inline]] inline ParMascara carregar_mascara<ParMascara>(const std::int64_t* p) {
  return {*reinterpret_cast<const MeiaMascara*>(p), *reinterpret_cast<const MeiaMascara*>(p + 2)};
}
[[gnu::always_inline]] inline Par misturar(const ParMascara& m, const Par& a, const Par& b) {
  return {misturar(m.baixo, a.baixo, b.baixo), misturar(m.alto, a.alto, b.alto)};
}
[[gnu::always_inline]] inline Par acima(const Par& a, const Par& b) {
  return {__builtin_shufflevector(b.alto, a.baixo, 1, 2), __builtin_shufflevector(a.baixo, a.alto, 1, 2)};
}
[[gnu::always_inline]] inline Par abaixo(const Par& a, const Par& c) {
  return {__builtin_shufflevector(a.baixo, a.alto, 1, 2), __builtin_shufflevector(a.alto, c.baixo, 1, 2)};
}
#endif

#pragma GCC diagnostic pop

}  // namespace calor2d::rapido::inline CALOR2D_VARIANTE
