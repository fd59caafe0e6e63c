#pragma once
// The five passes of a sweep as the engine runs them: for each, one table
// of its terms {coefficient, di, dj}, in the order the plain sweep sums them.
// The same table lays out the records of the coefficients (the workspace)
// and writes the sums (the ring cells and the vector kernel), so the order
// of the terms is kept in this one place; the test of the engine holds each
// table to the plain sweep's order.

#include <array>
#include <cstddef>

#include "solver/sistema_discreto.hpp"

namespace calor2d::rapido {

// The neighbour coefficients of the discrete equation.
enum class Coeficiente { ae, aw, an, as, ane, anw, ase, asw };

// A term of a pass: the coefficient of the updated volume (i, j) that
// multiplies the temperature of its neighbour (i + di, j + dj).
struct Termo {
  Coeficiente a;
  int di, dj;
};

template <std::size_t N>
using Termos = std::array<Termo, N>;

// The ring passes sum five terms, the real volumes eight; then bp, then the
// division by ap.
inline constexpr std::size_t termos_do_anel = 5;

// 1. South row: the row above it.
inline constexpr Termos<termos_do_anel> termos_sul = {
    {{Coeficiente::ane, 1, 1}, {Coeficiente::ae, 1, 0}, {Coeficiente::anw, -1, 1}, {Coeficiente::aw, -1, 0},
     {Coeficiente::an, 0, 1}}};
// 2. North row: the row below it.
inline constexpr Termos<termos_do_anel> termos_norte = {
    {{Coeficiente::asw, -1, -1}, {Coeficiente::as, 0, -1}, {Coeficiente::aw, -1, 0}, {Coeficiente::ae, 1, 0},
     {Coeficiente::ase, 1, -1}}};
// 3. West column: the column to its east.
inline constexpr Termos<termos_do_anel> termos_oeste = {
    {{Coeficiente::as, 0, -1}, {Coeficiente::an, 0, 1}, {Coeficiente::ae, 1, 0}, {Coeficiente::ase, 1, -1},
     {Coeficiente::ane, 1, 1}}};
// 4. East column: the column to its west.
inline constexpr Termos<termos_do_anel> termos_leste = {
    {{Coeficiente::asw, -1, -1}, {Coeficiente::as, 0, -1}, {Coeficiente::an, 0, 1}, {Coeficiente::anw, -1, 1},
     {Coeficiente::aw, -1, 0}}};
// 5. Real volumes: all eight neighbours.
inline constexpr Termos<8> termos_reais = {
    {{Coeficiente::asw, -1, -1}, {Coeficiente::as, 0, -1}, {Coeficiente::an, 0, 1}, {Coeficiente::anw, -1, 1},
     {Coeficiente::aw, -1, 0}, {Coeficiente::ae, 1, 0}, {Coeficiente::ase, 1, -1}, {Coeficiente::ane, 1, 1}}};

// The array of coefficient c.
inline const Campo& coeficiente(const SistemaDiscreto& sistema, Coeficiente c) {
  switch (c) {
    case Coeficiente::ae:
      return sistema.ae;
    case Coeficiente::aw:
      return sistema.aw;
    case Coeficiente::an:
      return sistema.an;
    case Coeficiente::as:
      return sistema.as;
    case Coeficiente::ane:
      return sistema.ane;
    case Coeficiente::anw:
      return sistema.anw;
    case Coeficiente::ase:
      return sistema.ase;
    case Coeficiente::asw:
      break;
  }
  return sistema.asw;
}

// The place in the table of the term whose neighbour is at (di, dj); the
// table's size when there is none.
template <std::size_t N>
constexpr std::size_t termo_em(const Termos<N>& termos, int di, int dj) {
  for (std::size_t k = 0; k < N; ++k)
    if (termos[k].di == di && termos[k].dj == dj) return k;
  return N;
}

// The record of a volume, or of the `largura` volumes of a vector (one per
// lane): the N coefficients in the order of the table, then bp, then ap,
// each field `largura` doubles wide, lane m at place m of every field;
// `doubles` in all, padding included.
template <std::size_t N, std::ptrdiff_t largura, std::ptrdiff_t doubles_ = (N + 2) * largura>
struct Registro {
  static constexpr std::ptrdiff_t bp = N, ap = N + 1;
  static constexpr std::ptrdiff_t doubles = doubles_;
  static_assert(doubles >= (N + 2) * largura);
  static constexpr std::ptrdiff_t em(std::ptrdiff_t campo, std::ptrdiff_t lane = 0) { return campo * largura + lane; }
};

// Writes volume P's record, lane m: its coefficients by the table.
template <typename R, std::size_t N>
void empacotar(const SistemaDiscreto& sistema, const Termos<N>& termos, long long P, double* r,
               std::ptrdiff_t lane = 0) {
  for (std::size_t k = 0; k < N; ++k)
    r[R::em(static_cast<std::ptrdiff_t>(k), lane)] = coeficiente(sistema, termos[k].a)[P];
  r[R::em(R::bp, lane)] = sistema.bp[P];
  r[R::em(R::ap, lane)] = sistema.ap[P];
}

}  // namespace calor2d::rapido
