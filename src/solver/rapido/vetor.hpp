#pragma once
// The vector of the engine: four doubles, the four lanes of one update of a
// quad (README.md in this folder), and the lane shuffles that bring a
// neighbour row into the lanes that read it. Sums, products and quotients
// are those of each lane, correctly rounded as the plain sweep's, in either
// of two forms: one 256-bit vector (AVX2), or two 128-bit halves (the base
// instruction set: SSE2 on x86-64). A plain double is the same thing with
// one lane, for the ring volumes.

#include <cstddef>
#include <cstdint>

namespace calor2d::rapido {

using Indice = std::ptrdiff_t;

// Lanes of a vector: four consecutive real rows.
inline constexpr Indice lanes = 4;

typedef double Vetor __attribute__((vector_size(32), __may_alias__));
typedef std::int64_t Mascara __attribute__((vector_size(32), __may_alias__));
typedef double Meio __attribute__((vector_size(16), __may_alias__));
typedef std::int64_t MeiaMascara __attribute__((vector_size(16), __may_alias__));
struct Par {
  Meio baixo, alto;  // lanes 0 and 1, lanes 2 and 3
};
struct ParMascara {
  MeiaMascara baixo, alto;
};

// 32-byte vectors change the calling convention between builds with and
// without AVX; the helpers taking them are always inlined, never called.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

[[gnu::always_inline]] inline Par operator+(const Par& a, const Par& b) { return {a.baixo + b.baixo, a.alto + b.alto}; }
[[gnu::always_inline]] inline Par operator*(const Par& a, const Par& b) { return {a.baixo * b.baixo, a.alto * b.alto}; }
[[gnu::always_inline]] inline Par operator/(const Par& a, const Par& b) { return {a.baixo / b.baixo, a.alto / b.alto}; }
[[gnu::always_inline]] inline ParMascara operator&(const ParMascara& a, const ParMascara& b) {
  return {a.baixo & b.baixo, a.alto & b.alto};
}

// The lane selection of a vector (all bits set in a lane that is updated).
template <typename V>
struct MascaraDe {
  using tipo = Mascara;
};
template <>
struct MascaraDe<Par> {
  using tipo = ParMascara;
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
template <>
[[gnu::always_inline]] inline Par carregar<Par>(const double* p) {
  return {carregar<Meio>(p), carregar<Meio>(p + 2)};
}

template <typename V>
[[gnu::always_inline]] inline void guardar(double* p, const V& v) {
  *reinterpret_cast<V*>(p) = v;
}
[[gnu::always_inline]] inline void guardar(double* p, const Par& v) {
  guardar(p, v.baixo);
  guardar(p + 2, v.alto);
}

template <typename M>
[[gnu::always_inline]] inline M carregar_mascara(const std::int64_t* p) {
  return *reinterpret_cast<const M*>(p);
}
template <>
[[gnu::always_inline]] inline ParMascara carregar_mascara<ParMascara>(const std::int64_t* p) {
  return {*reinterpret_cast<const MeiaMascara*>(p), *reinterpret_cast<const MeiaMascara*>(p + 2)};
}

// a where the mask is set, b elsewhere.
template <typename V, typename M>
[[gnu::always_inline]] inline V misturar(const M& m, const V& a, const V& b) {
  return m ? a : b;
}
[[gnu::always_inline]] inline Par misturar(const ParMascara& m, const Par& a, const Par& b) {
  return {misturar(m.baixo, a.baixo, b.baixo), misturar(m.alto, a.alto, b.alto)};
}

// (b3, a0, a1, a2): each lane takes the lane below it, lane 0 the top lane
// of b. The neighbours one row down: a is the vector of the same quad, b
// that of the quad below.
template <typename V>
[[gnu::always_inline]] inline V acima(const V& a, const V& b) {
  return __builtin_shufflevector(a, b, 7, 0, 1, 2);
}
[[gnu::always_inline]] inline Par acima(const Par& a, const Par& b) {
  return {__builtin_shufflevector(b.alto, a.baixo, 1, 2), __builtin_shufflevector(a.baixo, a.alto, 1, 2)};
}

// (a1, a2, a3, c0): each lane takes the lane above it, lane 3 the bottom
// lane of c. The neighbours one row up: a is the vector of the same quad, c
// that of the quad above.
template <typename V>
[[gnu::always_inline]] inline V abaixo(const V& a, const V& c) {
  return __builtin_shufflevector(a, c, 1, 2, 3, 4);
}
[[gnu::always_inline]] inline Par abaixo(const Par& a, const Par& c) {
  return {__builtin_shufflevector(a.baixo, a.alto, 1, 2), __builtin_shufflevector(a.alto, c.baixo, 1, 2)};
}

#pragma GCC diagnostic pop

}  // namespace calor2d::rapido
