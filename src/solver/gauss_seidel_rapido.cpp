#include "solver/gauss_seidel_rapido.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "servicos/plataforma.hpp"
#include "solver/gauss_seidel.hpp"

// 32-byte vectors change the calling convention between builds with and
// without AVX; the helpers taking them are always inlined, never called.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace calor2d {

namespace {

using Indice = std::ptrdiff_t;

// Largest group of sweeps in flight.
constexpr int max_em_voo = 16;
// Most chains advanced together: each carries five vectors, and beyond six
// the sixteen vector registers spill more than the overlap gains.
constexpr int max_cadeias = 6;
// Doubles of one packed record of a quad position: for each of asw, as, an,
// anw, aw, ae, ase, ane, bp, ap (their order of use) the four lanes.
constexpr Indice campos_registro = 10;
constexpr Indice doubles_registro = 4 * campos_registro;

// Four doubles, the four lanes of one update of a quad, and its lane
// selection (all bits set in a lane that is updated). Sums, products and
// quotients are those of each lane, correctly rounded as the plain sweep's,
// in either of two forms: one 256-bit vector (AVX2), or two 128-bit halves
// (the base instruction set: SSE2 on x86-64).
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

[[gnu::always_inline]] inline Par operator+(const Par& a, const Par& b) {
  return {a.baixo + b.baixo, a.alto + b.alto};
}
[[gnu::always_inline]] inline Par operator*(const Par& a, const Par& b) {
  return {a.baixo * b.baixo, a.alto * b.alto};
}
[[gnu::always_inline]] inline Par operator/(const Par& a, const Par& b) {
  return {a.baixo / b.baixo, a.alto / b.alto};
}
[[gnu::always_inline]] inline ParMascara operator&(const ParMascara& a, const ParMascara& b) {
  return {a.baixo & b.baixo, a.alto & b.alto};
}

template <typename V>
struct MascaraDe {
  using tipo = Mascara;
};
template <>
struct MascaraDe<Par> {
  using tipo = ParMascara;
};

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

// (b3, a0, a1, a2): each lane takes the lane below it, lane 0 the top lane of b.
template <typename V>
[[gnu::always_inline]] inline V acima(const V& a, const V& b) {
  return __builtin_shufflevector(a, b, 7, 0, 1, 2);
}
[[gnu::always_inline]] inline Par acima(const Par& a, const Par& b) {
  return {__builtin_shufflevector(b.alto, a.baixo, 1, 2), __builtin_shufflevector(a.baixo, a.alto, 1, 2)};
}

// (a1, a2, a3, c0): each lane takes the lane above it, lane 3 the bottom lane of c.
template <typename V>
[[gnu::always_inline]] inline V abaixo(const V& a, const V& c) {
  return __builtin_shufflevector(a, c, 1, 2, 3, 4);
}
[[gnu::always_inline]] inline Par abaixo(const Par& a, const Par& c) {
  return {__builtin_shufflevector(a.baixo, a.alto, 1, 2), __builtin_shufflevector(a.alto, c.baixo, 1, 2)};
}

// The arguments of gauss_seidel.
struct Argumentos {
  Campo& T;
  const Campo &ap, &ae, &aw, &an, &as, &ane, &anw, &ase, &asw, &bp;
  int N1f, N2f, Ntf;
};

// The plain sweeps, as many as asked, in calls of at most INT_MAX sweeps.
void varrer_simples(const Argumentos& a, std::int64_t varreduras) {
  while (varreduras > 0) {
    const int n = static_cast<int>(std::min<std::int64_t>(varreduras, INT_MAX));
    gauss_seidel(a.T, a.ap, a.ae, a.aw, a.an, a.as, a.ane, a.anw, a.ase, a.asw, a.bp, a.N1f, a.N2f, a.Ntf, n);
    varreduras -= n;
  }
}

// True when the ring is that of the discretisation: every fictitious volume
// outside the corners has ap = 1, the coefficient of its real neighbour -1
// and the seven others 0; every coefficient and bp of a corner is 0. The
// engine is proved against such systems; any other goes to the plain sweep.
bool anel_da_discretizacao(const Argumentos& a) {
  const Indice n1f = a.N1f, n2f = a.N2f;
  const std::array<const Campo*, 8> vizinhos = {&a.ae, &a.aw, &a.an, &a.as, &a.ane, &a.anw, &a.ase, &a.asw};
  const auto ficticio = [&](Indice P, const Campo& real) {
    if (a.ap[P] != 1.0) return false;
    for (const Campo* c : vizinhos)
      if ((*c)[P] != (c == &real ? -1.0 : 0.0)) return false;
    return true;
  };
  for (Indice i = 2; i <= n1f - 1; ++i)
    if (!ficticio(i, a.an) || !ficticio((n2f - 1) * n1f + i, a.as)) return false;
  for (Indice j = 2; j <= n2f - 1; ++j)
    if (!ficticio((j - 1) * n1f + 1, a.ae) || !ficticio(j * n1f, a.aw)) return false;
  for (const Indice P : {Indice{1}, n1f, (n2f - 1) * n1f + 1, n2f * n1f}) {
    if (a.ap[P] != 0.0 || a.bp[P] != 0.0) return false;
    for (const Campo* c : vizinhos)
      if ((*c)[P] != 0.0) return false;
  }
  return true;
}

// Integer divisions rounded down and up, for numerators of either sign.
std::int64_t dividir_abaixo(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
std::int64_t dividir_acima(std::int64_t a, std::int64_t b) { return -dividir_abaixo(-a, b); }

// The layout of the workspace. Real rows 2 .. N2f-1 form quads of four,
// quad b holding rows 2+4b .. 5+4b (lane m = row 2+4b+m); the rows of T
// below and above, the south and north rings among them, continue the same
// numbering (row 1 is lane 3 of quad -1). Volume (i, j) of lane m sits at
// position x = i + 2m of its quad. A quad row of T holds the positions -5 ..
// N1f+12 (every neighbour any update reads); the records, masks and updates
// cover the positions 2 .. N1f+5 where some lane holds a real volume.
struct Geometria {
  Indice n1f = 0, n2f = 0;
  Indice J = 0;   // last real row, N2f-1
  Indice nQ = 0;  // quads of real rows
  Indice LQ = 0;  // vectors from one quad row of T to the next
  Indice NX = 0;  // positions of a quad with a real lane: 2 .. N1f+5
  // The quad whose ring volumes include row J's west and east cells, and
  // whether the north row can be brought in during the step before it (when
  // row J is not the first of its quad; see varrer_ladrilho_generico).
  Indice quad_norte = 0;
  bool norte_adiantado = false;

  explicit Geometria(Indice N1f = 3, Indice N2f = 3) : n1f(N1f), n2f(N2f), J(N2f - 1), nQ((N2f - 2 + 3) / 4) {
    // An odd number of 64-byte lines per quad row: the quads in flight, a
    // few quads apart, fall into different cache sets.
    LQ = n1f + 18;
    LQ += (2 - LQ % 4 + 4) % 4;
    NX = n1f + 4;
    norte_adiantado = (J - 2) % 4 != 0;
    quad_norte = norte_adiantado || J == 2 ? (J - 2) / 4 : (J - 2) / 4 - 1;
  }
  // Doubles of T: the quads -1 .. nQ.
  Indice doubles_T() const { return (nQ + 2) * LQ * 4; }
  Indice doubles_registros() const { return nQ * NX * doubles_registro; }
  // Offset in T of vector (b, x).
  Indice vetor(Indice b, Indice x) const { return ((b + 1) * LQ + x + 5) * 4; }
  // Offset in T of volume (i, j), j >= 1.
  Indice celula(Indice i, Indice j) const {
    const auto q = static_cast<std::size_t>(j + 2);
    const auto m = static_cast<Indice>(q % 4);
    return vetor(static_cast<Indice>(q / 4) - 1, i + 2 * m) + m;
  }
};

// Doubles of the record of a ring volume: the five coefficients in the
// order its pass sums them, bp, ap and one of padding (a 64-byte line).
constexpr Indice doubles_anel = 8;

// The workspace of a solution, allocated once: T by quads, the copy of T
// taken at the start of each block of sweeps, the packed records of the
// real volumes, the lane masks and the records of the ring volumes.
struct Espaco {
  Geometria g;
  std::unique_ptr<double[]> memoria;
  double* T = nullptr;
  double* copia = nullptr;
  double* reg = nullptr;
  std::int64_t* mascaras = nullptr;  // four lanes by position (NX of them), then by quad (nQ)
  double* anel = nullptr;       // south row, north row (N1f-2 each), west, east column (N2f-2 each)

  bool obter(Indice n1f, Indice n2f) {
    g = Geometria(n1f, n2f);
    const Indice n_mascaras = (g.NX + g.nQ) * 4;
    const Indice n_anel = 2 * (n1f - 2 + n2f - 2) * doubles_anel;
    // Each part starts on a 64-byte line: 8 doubles of slack for each, and
    // one large page more so that the whole can start on one.
    const Indice folga = static_cast<Indice>(tamanho_pagina_grande / sizeof(double));
    const Indice total = 2 * g.doubles_T() + g.doubles_registros() + n_mascaras + n_anel + 5 * 8 + folga;
    const std::uint64_t bytes = static_cast<std::uint64_t>(total) * sizeof(double);
    // Half of what the machine can still give: the workspace must not push
    // the run into swapping.
    if (bytes > memoria_disponivel() / 2) return false;
    // Not zero-filled: gauss_seidel_rapido writes every entry before any is
    // read; the copy is taken from T.
    memoria.reset(new (std::nothrow) double[static_cast<std::size_t>(total)]);
    if (!memoria) return false;
    const auto alinhado = [](double* q, std::uintptr_t a) {
      const auto resto = reinterpret_cast<std::uintptr_t>(q) % a;
      return resto == 0 ? q : q + (a - resto) / sizeof(double);
    };
    // Large pages where the system gives them: the quads in flight are far
    // apart in memory, each on pages of its own.
    double* p = alinhado(memoria.get(), tamanho_pagina_grande);
    paginas_grandes(p, static_cast<std::size_t>(total - folga) * sizeof(double));
    T = p;
    copia = alinhado(T + g.doubles_T(), 64);
    reg = alinhado(copia + g.doubles_T(), 64);
    mascaras = reinterpret_cast<std::int64_t*>(alinhado(reg + g.doubles_registros(), 64));
    anel = alinhado(reinterpret_cast<double*>(mascaras) + n_mascaras, 64);
    return true;
  }
};

// A pass over the ring as the engine runs it: the records of its volumes,
// in the order of the pass, and the offsets in T of the five neighbours of
// a volume, in the order the pass sums them, for a volume in each lane (the
// same for every volume of that lane).
struct Anel {
  const double* reg;
  std::array<std::array<Indice, 5>, 4> desloc;
};

// The term of each pass whose neighbour is the volume the pass updates just
// before (west and east columns: the cell below; south and north rows: the
// cell to the west).
constexpr int anterior_oeste = 0, anterior_leste = 1, anterior_sul = 3, anterior_norte = 2;

// What every thread of a solution reads: the layout, the workspace, the
// ring passes.
struct Contexto {
  Geometria g;
  double* T;
  const double* reg;
  const std::int64_t* mascara_x;  // lanes of position x with a real column, from 4(x-2)
  const std::int64_t* mascara_q;  // lanes of quad b with a real row, from 4b
  Anel sul, norte, oeste, leste;
};

// New T of ring volume (i, j), the k-th of pass a: the plain formula on its
// record. Term A's neighbour, the volume the pass updated just before, is
// `anterior`, taken from a register: loaded from memory, just after the
// store of the same code for another chain of updates, it would make the
// processor hold every such load until that store (it predicts the loads
// of one instruction from the stores they met before) and run the chains
// of a step one after another. Returns the new value.
template <int A>
[[gnu::always_inline]] inline double atualizar_anel(const Contexto& c, const Anel& a, Indice k, Indice i, Indice j,
                                                    double anterior) {
  const double* r = a.reg + k * doubles_anel;
  const std::array<Indice, 5>& d = a.desloc[static_cast<std::size_t>(j + 2) % 4];
  double* t = c.T + c.g.celula(i, j);
  const auto v = [&](int n) { return n == A ? anterior : t[d[static_cast<std::size_t>(n)]]; };
  return *t = (r[0] * v(0) + r[1] * v(1) + r[2] * v(2) + r[3] * v(3) + r[4] * v(4) + r[5]) / r[6];
}

// The value of f of each kind of update of sweep s (counted from the start
// of the block), such that every update's f is at least that of each update
// it reads as new and at most that of each it reads as old one sweep later:
//   real (i, j):   i + 2j + 4s;
//   west (1, j):   2j + 4s,          between (2, j+1) of s-1 and (2, j-1) of s;
//   east (N1f, j): N1f-3 + 2j + 4s,  between (N1f-1, j+1) of s-1 and (N1f-1, j-1) of s;
//   south (i, 1):  i+1 + 4s,         that of (i+1, 2) in sweep s-1;
//   north (i, N2f): i-3 + 2J + 4s,   that of (i+1, J) in sweep s-1.
// The updates of quad b in sweep s, with the ring volumes done before it,
// all have f in [8b + 4s + 3, 8b + 4s + N1f + 9].
struct Faixa {
  std::int64_t de, ate;  // f in [de, ate)
  bool tem(std::int64_t f) const { return f >= de && f < ate; }
};

// Columns i0 .. i1 of the south and the north row whose updates of sweep s
// lie in the tile.
struct Colunas {
  Indice i0, i1;
};
Colunas colunas_sul(const Geometria& g, std::int64_t s, Faixa faixa) {
  return {std::max<std::int64_t>(2, faixa.de - 1 - 4 * s),
          std::min<std::int64_t>(g.n1f - 1, faixa.ate - 2 - 4 * s)};
}
Colunas colunas_norte(const Geometria& g, std::int64_t s, Faixa faixa) {
  return {std::max<std::int64_t>(2, faixa.de + 3 - 2 * g.J - 4 * s),
          std::min<std::int64_t>(g.n1f - 1, faixa.ate + 2 - 2 * g.J - 4 * s)};
}

// The ring volumes the quads of a step read as new and that no quad before
// them has brought in, those of the tile, for quad b[q] of sweep s[q], q <
// n: the north row (unless brought in the step before) before the west and
// east cells of row J; the west and east cells of row 2 (quad 0) and of
// rows 3+4b .. 6+4b. The cells of one quad form two chains of dependent
// updates (each reads the cell below it as new); those of the step's quads,
// eight rows apart, are independent, so they go row by row across the quads
// and their chains overlap.
void anel_do_passo(const Contexto& c, const Indice* b, const std::int64_t* s, int n, Faixa faixa) {
  const Geometria& g = c.g;
  Indice j0[max_em_voo], j1[max_em_voo], niveis = 0;
  for (int q = 0; q < n; ++q) {
    if (b[q] == g.quad_norte && !g.norte_adiantado) {
      const Colunas norte = colunas_norte(g, s[q], faixa);
      // Nothing of the row is read when the tile holds none of its volumes:
      // the volume west of the tile's columns may then be another thread's
      // to write (the corner is written back, unchanged, by the vectors
      // whose lanes hold it).
      if (norte.i0 <= norte.i1) {
        double anterior = c.T[g.celula(norte.i0 - 1, g.n2f)];
        for (Indice i = norte.i0; i <= norte.i1; ++i)
          anterior = atualizar_anel<anterior_norte>(c, c.norte, i - 2, i, g.n2f, anterior);
      }
    }
    j0[q] = b[q] == 0 ? 2 : 3 + 4 * b[q];
    j1[q] = std::min(6 + 4 * b[q], g.J);
    niveis = std::max(niveis, j1[q] - j0[q] + 1);
  }
  // The last west and east cells each quad's chains updated, when the cell
  // below the next one was among them (the cells of a chain in the tile are
  // consecutive: f grows with j).
  double oeste[max_em_voo], leste[max_em_voo];
  bool tem_oeste[max_em_voo] = {}, tem_leste[max_em_voo] = {};
  for (Indice v = 0; v < niveis; ++v) {
    for (int q = 0; q < n; ++q) {
      const Indice j = j0[q] + v;
      if (j > j1[q]) continue;
      if (faixa.tem(2 * j + 4 * s[q])) {
        if (!tem_oeste[q]) oeste[q] = c.T[g.celula(1, j - 1)];
        oeste[q] = atualizar_anel<anterior_oeste>(c, c.oeste, j - 2, 1, j, oeste[q]);
        tem_oeste[q] = true;
      }
      if (faixa.tem(g.n1f - 3 + 2 * j + 4 * s[q])) {
        if (!tem_leste[q]) leste[q] = c.T[g.celula(g.n1f, j - 1)];
        leste[q] = atualizar_anel<anterior_leste>(c, c.leste, j - 2, g.n1f, j, leste[q]);
        tem_leste[q] = true;
      }
    }
  }
}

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
  int n = 0, atual = 0;

  void juntar(const Contexto& c, const Anel& a, Indice j, Colunas i) {
    if (i.i0 <= i.i1) l[n++] = {&a, i.i0 - 2, i.i0, j, i.i1 - i.i0 + 1, c.T[c.g.celula(i.i0 - 1, j)]};
  }
  // The next volume, if any is left.
  [[gnu::always_inline]] inline void passo(const Contexto& c) {
    if (atual == n) return;
    Linha& a = l[atual];
    a.anterior = a.j == 1 ? atualizar_anel<anterior_sul>(c, *a.anel, a.k, a.i, a.j, a.anterior)
                          : atualizar_anel<anterior_norte>(c, *a.anel, a.k, a.i, a.j, a.anterior);
    ++a.k, ++a.i;
    if (--a.restantes == 0) ++atual;
  }
};

// One quad of one sweep going east through its positions: an independent
// chain of vector updates. Besides the position, it carries the values the
// next update reads: W (the last result), SW and S, NW and N (the south and
// north rows shifted into the lanes that read them).
// The quads of a group's first sweep read their records and their north
// quad from memory (the other sweeps find them in the cache); such a chain
// also asks the memory, position by position, for what the same sweep's
// quad reads at the next step, eight positions to the west one quad up
// (addresses as integers: near the end they point past the workspace, and a
// prefetch never faults).
template <typename V>
struct Cadeia {
  double* t;                       // vector (b, x) of T
  const double* r;                 // record of (b, x)
  const std::int64_t* mx;          // mask of position x
  typename MascaraDe<V>::tipo mq;  // mask of quad b
  V w, sw, s, nw, n;
  std::uintptr_t adiante_r = 0;    // record of (b+1, x-8), or 0: nothing to ask for
  std::uintptr_t adiante_t = 0;    // vector (b+2, x-13) of T
};

// Lane m of vector (b, x) is volume (x-2m, 2+4b+m). Its neighbours:
//   W, E      lane m of (b, x-1), (b, x+1);
//   SW, S, SE lane m-1 of (b, x-3), (b, x-2), (b, x-1), and for lane 0
//             lane 3 of (b-1, x+5), (b-1, x+6), (b-1, x+7);
//   NW, N, NE lane m+1 of (b, x+1), (b, x+2), (b, x+3), and for lane 3
//             lane 0 of (b+1, x-7), (b+1, x-6), (b+1, x-5).
// Positions before x are already new in this sweep, those after it still
// old, as the quads below are all new and those above all old.
template <typename V>
[[gnu::always_inline]] inline void iniciar(Cadeia<V>& a, const Contexto& c, Indice b, Indice x) {
  const Indice L = c.g.LQ * 4;
  a.t = c.T + c.g.vetor(b, x);
  a.r = c.reg + (b * c.g.NX + x - 2) * doubles_registro;
  a.mx = c.mascara_x + 4 * (x - 2);
  a.mq = carregar_mascara<typename MascaraDe<V>::tipo>(c.mascara_q + 4 * b);
  const double* t = a.t;
  a.w = carregar<V>(t - 4);
  a.sw = acima(carregar<V>(t - 12), carregar<V>(t - L + 20));
  a.s = acima(carregar<V>(t - 8), carregar<V>(t - L + 24));
  a.nw = abaixo(carregar<V>(t + 4), carregar<V>(t + L - 28));
  a.n = abaixo(carregar<V>(t + 8), carregar<V>(t + L - 24));
  a.adiante_r = 0;
}

template <typename V>
[[gnu::always_inline]] inline void pedir_adiante(Cadeia<V>& a, const Contexto& c) {
  const std::uintptr_t d = sizeof(double);
  a.adiante_r = reinterpret_cast<std::uintptr_t>(a.r) + (c.g.NX - 8) * doubles_registro * d;
  a.adiante_t = reinterpret_cast<std::uintptr_t>(a.t) + (2 * c.g.LQ - 13) * 4 * d;
}

// `passos` positions of K chains, advanced together so that their updates
// overlap. Each lane computes the plain update of its volume on the record,
// summing in the plain order; where a lane holds no real volume (M) it keeps
// its value. The chains are copied into local variables: the stores into T
// may alias anything in memory, the locals stay in registers.
template <typename V, int K, bool M>
[[gnu::always_inline]] inline void avancar(Cadeia<V>* cadeias, Indice passos, Indice L, Linhas& linhas,
                                           const Contexto& c) {
  using Msk = typename MascaraDe<V>::tipo;
  double* t[K];
  const double* r[K];
  const std::int64_t* mx[K];
  Msk mq[K];
  V w[K], sw[K], s[K], nw[K], n[K];
  std::uintptr_t ar[K], at[K];
#pragma GCC unroll 8
  for (int q = 0; q < K; ++q) {
    const Cadeia<V>& a = cadeias[q];
    t[q] = a.t, r[q] = a.r, mx[q] = a.mx, mq[q] = a.mq;
    w[q] = a.w, sw[q] = a.sw, s[q] = a.s, nw[q] = a.nw, n[q] = a.n;
    ar[q] = a.adiante_r, at[q] = a.adiante_t;
  }
  for (Indice k = 0; k < passos; ++k) {
#pragma GCC unroll 8
    for (int q = 0; q < K; ++q) {
      const double* p = r[q];
      if (ar[q] != 0) {
        for (std::uintptr_t l = 0; l < doubles_registro * sizeof(double); l += 64)
          __builtin_prefetch(reinterpret_cast<const void*>(ar[q] + l));
        __builtin_prefetch(reinterpret_cast<const void*>(at[q]));
        ar[q] += doubles_registro * sizeof(double);
        at[q] += 4 * sizeof(double);
      }
      const V se = acima(w[q], carregar<V>(t[q] - L + 28));
      const V ne = abaixo(carregar<V>(t[q] + 12), carregar<V>(t[q] + L - 20));
      const V e = carregar<V>(t[q] + 4);
      V novo = (carregar<V>(p) * sw[q] + carregar<V>(p + 4) * s[q] + carregar<V>(p + 8) * n[q] +
                carregar<V>(p + 12) * nw[q] + carregar<V>(p + 16) * w[q] + carregar<V>(p + 20) * e +
                carregar<V>(p + 24) * se + carregar<V>(p + 28) * ne + carregar<V>(p + 32)) /
               carregar<V>(p + 36);
      if constexpr (M) novo = misturar(carregar_mascara<Msk>(mx[q]) & mq[q], novo, carregar<V>(t[q]));
      guardar(t[q], novo);
      sw[q] = s[q];
      s[q] = se;
      nw[q] = n[q];
      n[q] = ne;
      w[q] = novo;
      t[q] += 4;
      r[q] = p + doubles_registro;
      mx[q] += 4;
    }
    linhas.passo(c);
  }
#pragma GCC unroll 8
  for (int q = 0; q < K; ++q) {
    Cadeia<V>& a = cadeias[q];
    a.t = t[q], a.r = r[q], a.mx = mx[q];
    a.w = w[q], a.sw = sw[q], a.s = s[q], a.nw = nw[q], a.n = n[q];
    a.adiante_r = ar[q], a.adiante_t = at[q];
  }
}

template <bool M, typename V, int... K>
[[gnu::always_inline]] inline void avancar_por_numero(int n, Cadeia<V>* cadeias, Indice passos, Indice L,
                                                      Linhas& linhas, const Contexto& c,
                                                      std::integer_sequence<int, K...>) {
  if (passos > 0) ((n == K + 1 ? avancar<V, K + 1, M>(cadeias, passos, L, linhas, c) : void()), ...);
}

// n chains, the first at position x[0] and so on, advanced together
// `passos` positions: with masks where some lane of some chain is outside
// the grid (a position before 8 or after N1f-1, a quad past the last real
// row), without in the middle.
template <typename V>
[[gnu::always_inline]] inline void avancar_juntas(Cadeia<V>* cadeias, const Indice* x, int n, Indice passos,
                                                  bool parcial, Linhas& linhas, const Contexto& c) {
  const Geometria& g = c.g;
  Indice sem_de = passos, sem_ate = passos;
  if (!parcial) {
    sem_de = 0;
    for (int q = 0; q < n; ++q) {
      sem_de = std::max(sem_de, 8 - x[q]);
      sem_ate = std::min(sem_ate, g.n1f - x[q]);
    }
    sem_de = std::min(sem_de, passos);
    sem_ate = std::max(sem_ate, sem_de);
  }
  const Indice L = g.LQ * 4;
  const auto K = std::make_integer_sequence<int, max_cadeias>{};
  avancar_por_numero<true>(n, cadeias, sem_de, L, linhas, c, K);
  avancar_por_numero<false>(n, cadeias, sem_ate - sem_de, L, linhas, c, K);
  avancar_por_numero<true>(n, cadeias, passos - sem_ate, L, linhas, c, K);
}

// The updates of one tile in a group of k sweeps, the first being sweep s0
// of the block: the group's pipeline, each sweep two quads behind the one
// before it (at step t sweep s0+m does quad t-2m), restricted to the tile.
// At each step the ring cells come first, then the quads of the step as
// chains advanced together, the shorter ones (cut by the west or east edge
// of the grid) leaving first. The quads of one step neither read nor write
// what another writes.
// Between their positions the step brings in the south row of the sweep
// whose quad 0 comes next, and the north row of the sweep whose quad
// `quad_norte` comes next when row J is not the first of its quad: each
// needs row 2 or row J of the sweep before it, finished two steps earlier,
// and nothing a quad of this step reads or writes touches it.
template <typename V>
[[gnu::always_inline]] inline void varrer_ladrilho_generico(const Contexto& c, std::int64_t s0, int k,
                                                             Faixa faixa) {
  const Geometria& g = c.g;
  Indice b_de[max_em_voo], b_ate[max_em_voo];
  Indice t_de = PTRDIFF_MAX, t_ate = PTRDIFF_MIN;
  for (int m = 0; m < k; ++m) {
    const std::int64_t s = s0 + m;
    b_de[m] = std::max<std::int64_t>(0, dividir_acima(faixa.de - 4 * s - g.n1f - 9, 8));
    b_ate[m] = std::min<std::int64_t>(g.nQ - 1, dividir_abaixo(faixa.ate - 1 - 4 * s - 3, 8));
    if (b_de[m] <= b_ate[m]) {
      t_de = std::min(t_de, b_de[m] + 2 * m);
      t_ate = std::max(t_ate, b_ate[m] + 2 * m);
    }
  }
  for (Indice t = t_de - 1; t <= t_ate; ++t) {
    Indice quads[max_em_voo];
    std::int64_t varreduras[max_em_voo];
    int na = 0;
    for (int m = 0; m < k; ++m) {
      const Indice b = t - 2 * m;
      if (b < b_de[m] || b > b_ate[m]) continue;
      quads[na] = b;
      varreduras[na++] = s0 + m;
    }
    anel_do_passo(c, quads, varreduras, na, faixa);
    Cadeia<V> cadeias[max_em_voo];
    Indice x[max_em_voo], fim[max_em_voo];
    int n = 0;
    bool parcial = false;
    for (int a = 0; a < na; ++a) {
      const Indice b = quads[a];
      const std::int64_t s = varreduras[a];
      const Indice xa = std::max<std::int64_t>(2, faixa.de - 8 * b - 4 * s - 4);
      const Indice xb = std::min<std::int64_t>(g.n1f + 6, faixa.ate - 8 * b - 4 * s - 4);
      if (xa >= xb) continue;
      // In order of the positions left, shortest first.
      int q = n++;
      for (; q > 0 && fim[q - 1] - x[q - 1] > xb - xa; --q) {
        x[q] = x[q - 1];
        fim[q] = fim[q - 1];
        cadeias[q] = cadeias[q - 1];
      }
      iniciar(cadeias[q], c, b, xa);
      if (s == s0 && b + 1 < g.nQ) pedir_adiante(cadeias[q], c);
      x[q] = xa;
      fim[q] = xb;
      parcial = parcial || 5 + 4 * b > g.J;
    }
    Linhas linhas;
    for (int m = 0; m < k; ++m) {
      const Indice b = t + 1 - 2 * m;
      if (b < b_de[m] || b > b_ate[m]) continue;
      const std::int64_t s = s0 + m;
      if (b == 0) linhas.juntar(c, c.sul, 1, colunas_sul(g, s, faixa));
      if (b == g.quad_norte && g.norte_adiantado) linhas.juntar(c, c.norte, g.n2f, colunas_norte(g, s, faixa));
    }
    // Batches of at most max_cadeias chains, in order of length.
    for (int lote = 0; lote < n; lote += max_cadeias) {
      const int ate = std::min(n, lote + max_cadeias);
      for (int q = lote; q < ate; ++q) {
        const Indice passos = fim[q] - x[q];
        avancar_juntas(cadeias + q, x + q, ate - q, passos, parcial, linhas, c);
        for (int r = q; r < ate; ++r) x[r] += passos;
      }
    }
    while (linhas.atual < linhas.n) linhas.passo(c);
  }
}

using Ladrilho = void (*)(const Contexto&, std::int64_t, int, Faixa);

// The same code twice: for the base instruction set of the build and, where
// the processor may have them, for the AVX2 instructions (256-bit vectors).
// Neither one uses fused multiply-adds (the build has -ffp-contract=off).
void varrer_ladrilho_base(const Contexto& c, std::int64_t s0, int k, Faixa faixa) {
  varrer_ladrilho_generico<Par>(c, s0, k, faixa);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void varrer_ladrilho_avx2(const Contexto& c, std::int64_t s0, int k, Faixa faixa) {
  varrer_ladrilho_generico<Vetor>(c, s0, k, faixa);
}
#endif

Ladrilho ladrilho_para(bool avx2) {
#if defined(__x86_64__) || defined(__i386__)
  if (avx2 && processador_tem_avx2()) return varrer_ladrilho_avx2;
#endif
  (void)avx2;
  return varrer_ladrilho_base;
}

// Waits until `pronto` holds: a brief spin, then yielding the core, so that
// a partner thread that was descheduled gets it back at once; a wait that
// lasts (a thread left idle for a block) sleeps between looks.
template <typename Condicao>
void aguardar(Condicao pronto) {
  for (int n = 0; !pronto(); ++n) {
    if (n < 2000)
      pausa_de_espera();
    else if (n < 2200)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

// All threads of the solution meet here between blocks.
class Barreira {
 public:
  explicit Barreira(int n) : n_(n) {}
  void esperar() {
    const std::int64_t geracao = geracao_.load(std::memory_order_acquire);
    if (chegados_.fetch_add(1, std::memory_order_acq_rel) + 1 == n_) {
      chegados_.store(0, std::memory_order_relaxed);
      geracao_.fetch_add(1, std::memory_order_release);
    } else {
      aguardar([&] { return geracao_.load(std::memory_order_acquire) != geracao; });
    }
  }

 private:
  int n_;
  std::atomic<int> chegados_{0};
  std::atomic<std::int64_t> geracao_{0};
};

// How far a thread has gone in the current block: h*NT + p once it has
// finished the p-th tile of group h (both counted from the block's first).
struct alignas(64) Progresso {
  std::atomic<std::int64_t> valor{-1};
};

class Solucao {
 public:
  Solucao(const Contexto& c, Espaco& e, const MotorRapido& m, std::int64_t varreduras)
      : c_(c), e_(e), em_voo_(std::clamp(m.em_voo, 1, max_em_voo)), largura_(std::max(0, m.largura)),
        varreduras_(varreduras), ladrilho_(ladrilho_para(m.avx2)) {
    const std::int64_t grupo = em_voo_;
    const std::int64_t nt = static_cast<std::int64_t>(c.g.n1f - 2) * (c.g.n2f - 2);
    threads_ = std::max(1, m.threads);
    // Sweeps between two looks at the flags: enough that copying T at the
    // start of each block costs next to nothing (at least 2^22 updates and
    // four groups for each thread).
    // At most 2^24 sweeps, so that the progress counts and f stay far
    // inside 64 bits.
    const std::int64_t bloco =
        m.bloco > 0 ? m.bloco : std::max<std::int64_t>(4 * grupo * threads_, (std::int64_t{1} << 22) / nt);
    bloco_ = (std::min<std::int64_t>(bloco, std::int64_t{1} << 24) + grupo - 1) / grupo * grupo;
    // Tiles of one group: its f spans N1f + 8(nQ-1) + 4(G-1) + 7 values.
    ladrilhos_por_grupo_ =
        largura_ == 0 ? 1 : (c.g.n1f + 8 * (c.g.nQ - 1) + 4 * (grupo - 1) + 7) / largura_ + 2;
    // A vector reads and writes back all four lanes, also those that hold a
    // ring volume or padding, and reads positions up to three away: every
    // access to a volume in sweep s comes from a tile with f within
    // [F-5, F+3], F = x + 8b + 4s + 4 of its place (the ring volumes' own f
    // are F-1, F-3 and F-5). The next sweep's accesses start at F-1. So a
    // thread that keeps ceil(4/width) tiles more behind the group before it
    // never touches what the other thread touches at the same time.
    folga_ = largura_ == 0 ? 0 : (4 + largura_ - 1) / largura_;
  }

  // Runs every sweep. Returns the sweeps done before the block in which an
  // invalid operation, a division by zero or an overflow raised its flag,
  // with T put back as it was at the start of that block; or all of them.
  std::int64_t executar() {
    std::vector<std::thread> outros;
    try {
      // Each thread has its own floating-point environment, and one the
      // system starts may have every trap masked (Windows): it arms its own
      // before it holds them for the sweeps, so that whatever it computes
      // outside them traps as on the first thread.
      for (int p = 1; p < threads_; ++p)
        outros.emplace_back([this, p] {
          armar_armadilhas();
          trabalhar(p);
        });
    } catch (const std::exception&) {
      // Fewer threads than asked: the ones that started wait for the count.
    }
    participantes_ = static_cast<int>(outros.size()) + 1;
    progresso_ = std::vector<Progresso>(static_cast<std::size_t>(participantes_));
    falhou_ = std::vector<char>(static_cast<std::size_t>(participantes_), 0);
    barreira_ = std::make_unique<Barreira>(participantes_);
    partida_.store(1, std::memory_order_release);
    trabalhar(0);
    for (std::thread& t : outros) t.join();
    return feitas_;
  }

 private:
  // Each thread sets its own floating-point environment: traps masked, flags
  // clear at the start of each block and looked at after it.
  void trabalhar(int p) {
    aguardar([&] { return partida_.load(std::memory_order_acquire) != 0; });
    const AmbienteFP ambiente = suspender_armadilhas();
    const std::int64_t grupo = em_voo_;
    std::int64_t bloco = 0;
    const Indice n_T = c_.g.doubles_T();
    for (std::int64_t inicio = 0; inicio < varreduras_; inicio += bloco_, ++bloco) {
      const std::int64_t fim = std::min(varreduras_, inicio + bloco_);
      if (p == 0) {
        std::copy(e_.T, e_.T + n_T, e_.copia);
        ativos_ = threads_do_bloco(bloco);
        for (Progresso& q : progresso_) q.valor.store(-1, std::memory_order_relaxed);
      }
      barreira_->esperar();
      const auto comeco = std::chrono::steady_clock::now();
      limpar_excecoes();
      const int ativos = ativos_;
      for (std::int64_t s = inicio; s < fim; s += grupo) {
        const std::int64_t h = (s - inicio) / grupo;
        if (h % ativos == p) varrer_grupo(p, h, ativos, static_cast<int>(std::min(grupo, fim - s)));
      }
      falhou_[static_cast<std::size_t>(p)] = houve_excecao_grave() ? 1 : 0;
      barreira_->esperar();
      if (std::find(falhou_.begin(), falhou_.end(), 1) != falhou_.end()) {
        if (p == 0) {
          std::copy(e_.copia, e_.copia + n_T, e_.T);
          feitas_ = inicio;
        }
        break;
      }
      if (p == 0) {
        feitas_ = fim;
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - comeco).count();
        (ativos == 1 ? tempo_um_ : tempo_todos_) = segundos / static_cast<double>(fim - inicio);
      }
    }
    restaurar_armadilhas(ambiente);
  }

  // Threads that take part in block b. On a shared machine a second thread
  // can cost more than it gives (a descheduled thread holds back the one
  // following it), so the time per sweep is measured both ways: the first
  // block runs on all threads, the second on one, then the faster way runs,
  // with one block of the other way every sixteen to follow the machine's
  // load.
  int threads_do_bloco(std::int64_t b) const {
    if (participantes_ == 1 || b == 0) return participantes_;
    if (b == 1) return 1;
    const bool todos = tempo_todos_ < tempo_um_;
    return (b % 16 == 0) != todos ? participantes_ : 1;
  }

  // Tiles of the group whose first sweep is s0 (of the block) and that has k
  // sweeps: f runs from 3 + 4 s0 to that of the last quad's last position in
  // its last sweep.
  std::int64_t primeiro_ladrilho(std::int64_t s0) const {
    return largura_ == 0 ? 0 : dividir_abaixo(3 + 4 * s0, largura_);
  }
  std::int64_t ultimo_ladrilho(std::int64_t s0, int k) const {
    return largura_ == 0 ? 0 : dividir_abaixo(8 * (c_.g.nQ - 1) + 4 * (s0 + k - 1) + c_.g.n1f + 9, largura_);
  }
  Faixa faixa(std::int64_t p) const {
    if (largura_ == 0) return {-(std::int64_t{1} << 60), std::int64_t{1} << 60};
    return {p * largura_, (p + 1) * largura_};
  }

  // Group h of the block (k sweeps) by thread p, tile by tile; each tile
  // waits until group h-1, done by another thread when `ativos` > 1, has
  // finished that tile and `folga_` more. Groups before h-1 finished them
  // before h-1 did.
  void varrer_grupo(int p, std::int64_t h, int ativos, int k) {
    const std::int64_t grupo = em_voo_;
    const std::int64_t s0 = h * grupo;
    const std::int64_t NT = ladrilhos_por_grupo_;
    Progresso& anterior = progresso_[static_cast<std::size_t>((h + ativos - 1) % ativos)];
    Progresso& meu = progresso_[static_cast<std::size_t>(p)];
    const std::int64_t de = primeiro_ladrilho(s0), ate = ultimo_ladrilho(s0, k);
    const std::int64_t de_antes = primeiro_ladrilho(s0 - grupo), ate_antes = ultimo_ladrilho(s0 - grupo, em_voo_);
    for (std::int64_t q = de; q <= ate; ++q) {
      if (h > 0 && ativos > 1) {
        const std::int64_t precisa = (h - 1) * NT + (std::min(q + folga_, ate_antes) - de_antes);
        aguardar([&] { return anterior.valor.load(std::memory_order_acquire) >= precisa; });
      }
      ladrilho_(c_, s0, k, faixa(q));
      if (participantes_ > 1) meu.valor.store(h * NT + (q - de), std::memory_order_release);
    }
  }

  const Contexto& c_;
  Espaco& e_;
  int em_voo_;
  std::int64_t largura_;
  std::int64_t varreduras_;
  Ladrilho ladrilho_;
  std::int64_t bloco_ = 1;
  std::int64_t ladrilhos_por_grupo_ = 1;
  std::int64_t folga_ = 0;  // tiles a thread keeps behind the group before it, beyond the one it needs
  int threads_ = 1;
  int participantes_ = 1;
  int ativos_ = 1;  // threads taking part in the current block
  // Seconds per sweep of the last block run on one thread and on all.
  double tempo_um_ = 0.0, tempo_todos_ = 0.0;
  std::atomic<int> partida_{0};
  std::vector<Progresso> progresso_;
  std::vector<char> falhou_;
  std::unique_ptr<Barreira> barreira_;
  std::int64_t feitas_ = 0;
};

// T into the workspace (padding zero), the records (a lane without a real
// volume gets zero coefficients and ap = 1, so that it raises nothing) and
// the masks.
void preencher(const Argumentos& a, Espaco& e) {
  const Geometria& g = e.g;
  std::fill(e.T, e.T + g.doubles_T(), 0.0);
  for (Indice j = 1; j <= g.n2f; ++j)
    for (Indice i = 1; i <= g.n1f; ++i) e.T[g.celula(i, j)] = a.T[i + (j - 1) * g.n1f];
  const std::array<const Campo*, campos_registro> ordem = {&a.asw, &a.as, &a.an, &a.anw, &a.aw,
                                                           &a.ae,  &a.ase, &a.ane, &a.bp, &a.ap};
  // Lane m of vector (b, x) holds a real column, a real row.
  const auto real_coluna = [&](Indice x, int m) { return x - 2 * m >= 2 && x - 2 * m <= g.n1f - 1; };
  const auto real_linha = [&](Indice b, int m) { return 2 + 4 * b + m <= g.J; };
  for (Indice b = 0; b < g.nQ; ++b) {
    for (Indice x = 2; x <= g.n1f + 5; ++x) {
      double* r = e.reg + (b * g.NX + x - 2) * doubles_registro;
      for (int m = 0; m < 4; ++m) {
        const bool tem = real_coluna(x, m) && real_linha(b, m);
        const Indice P = (x - 2 * m) + (1 + 4 * b + m) * g.n1f;
        for (Indice k = 0; k < campos_registro; ++k)
          r[k * 4 + m] = tem ? (*ordem[static_cast<std::size_t>(k)])[P] : (k == campos_registro - 1 ? 1.0 : 0.0);
      }
    }
  }
  for (Indice x = 2; x <= g.n1f + 5; ++x)
    for (int m = 0; m < 4; ++m) e.mascaras[4 * (x - 2) + m] = real_coluna(x, m) ? -1 : 0;
  for (Indice b = 0; b < g.nQ; ++b)
    for (int m = 0; m < 4; ++m) e.mascaras[4 * (g.NX + b) + m] = real_linha(b, m) ? -1 : 0;
}

// The pass over n ring volumes from (i, j) in steps of (si, sj), whose
// formula sums the coefficients `coef` of the neighbours at (di, dj): its
// records written at `reg`, its offsets by lane.
Anel anel(const Argumentos& a, const Espaco& e, double* reg, const std::array<const Campo*, 5>& coef,
          const std::array<Indice, 5>& di, const std::array<Indice, 5>& dj, Indice n, Indice i, Indice j,
          Indice si, Indice sj) {
  Anel r{reg, {}};
  for (Indice k = 0; k < n; ++k, i += si, j += sj) {
    const Indice P = i + (j - 1) * a.N1f;
    double* q = reg + k * doubles_anel;
    for (std::size_t v = 0; v < 5; ++v) q[v] = (*coef[v])[P];
    q[5] = a.bp[P];
    q[6] = a.ap[P];
    q[7] = 0.0;
  }
  // Row 6+m is in lane m (of quad 1); the offsets depend only on the lane.
  for (Indice m = 0; m < 4; ++m)
    for (std::size_t v = 0; v < 5; ++v)
      r.desloc[static_cast<std::size_t>(m)][v] =
          e.g.celula(5 + di[v], 6 + m + dj[v]) - e.g.celula(5, 6 + m);
  return r;
}

}  // namespace

std::int64_t total_de_varreduras(int itmax, int itsolver) {
  if (itmax <= 0 || itsolver <= 0) return 0;
  return static_cast<std::int64_t>(itmax) * static_cast<std::int64_t>(itsolver);
}

bool escolher_motor(int N1f, int N2f, std::int64_t varreduras, int threads, MotorRapido& motor) {
  const std::int64_t n1 = N1f - 2, n2 = N2f - 2;
  motor = MotorRapido{};
  // Measured with bench_solver (README). Where the records no longer fit in
  // the shared cache (from about 512 x 256 volumes) each group reads them
  // from memory once: twelve sweeps in flight then pay, six below. In the
  // base set, two 128-bit halves per vector, three.
  const bool grande = n1 * n2 >= 131072;
  motor.em_voo = !processador_tem_avx2() ? 3 : grande ? 12 : 6;
  // Threads share the tiles of each group, so they need several: they pay
  // from about 256 x 128 volumes (f of a group spans about N1 + 2 N2 values,
  // eight tiles there). Below, one thread on one tile is faster than two on
  // narrow tiles. On a busy machine the engine itself falls back to one
  // thread when that is faster.
  const std::int64_t faixa = n1 + 2 * n2;
  motor.threads = threads >= 2 && faixa >= 512 ? threads : 1;
  // Tiles of 64 values of f keep a group's working set in the core's own
  // cache on wide grids.
  motor.largura = grande || motor.threads > 1 ? 64 : 0;
  // Below 16 x 16 volumes, or with fewer than 8 rows, the plain sweep is as
  // fast. Setting up the workspace costs up to about thirty plain sweeps on
  // the largest grids (the memory is new to the process), so short runs stay
  // plain.
  return n2 >= 8 && n1 * n2 >= 256 && varreduras >= 64;
}

void gauss_seidel_varreduras(Campo& T, const Campo& ap, const Campo& ae, const Campo& aw, const Campo& an,
                             const Campo& as, const Campo& ane, const Campo& anw, const Campo& ase,
                             const Campo& asw, const Campo& bp, int N1f, int N2f, int Ntf,
                             std::int64_t varreduras) {
  MotorRapido motor;
  if (escolher_motor(N1f, N2f, varreduras, threads_do_solver(), motor)) {
    gauss_seidel_rapido(T, ap, ae, aw, an, as, ane, anw, ase, asw, bp, N1f, N2f, Ntf, varreduras, motor);
  } else {
    varrer_simples({T, ap, ae, aw, an, as, ane, anw, ase, asw, bp, N1f, N2f, Ntf}, varreduras);
  }
}

void gauss_seidel_rapido(Campo& T, const Campo& ap, const Campo& ae, const Campo& aw, const Campo& an,
                         const Campo& as, const Campo& ane, const Campo& anw, const Campo& ase,
                         const Campo& asw, const Campo& bp, int N1f, int N2f, int Ntf, std::int64_t varreduras,
                         const MotorRapido& motor) {
  const Argumentos a{T, ap, ae, aw, an, as, ane, anw, ase, asw, bp, N1f, N2f, Ntf};
  if (varreduras <= 0) return;
  Espaco e;
  if (N1f < 3 || N2f < 3 || !anel_da_discretizacao(a) || !e.obter(N1f, N2f)) {
    varrer_simples(a, varreduras);
    return;
  }
  preencher(a, e);
  Contexto c{e.g, e.T, e.reg, e.mascaras, e.mascaras + 4 * e.g.NX, {}, {}, {}, {}};
  const Indice n1 = N1f - 2, n2 = N2f - 2;
  // The four passes of gauss_seidel: the five neighbours of their volumes in
  // the order each sums them, by coefficient and place (di, dj).
  c.sul = anel(a, e, e.anel, {&ane, &ae, &anw, &aw, &an}, {1, 1, -1, -1, 0}, {1, 0, 1, 0, 1}, n1, 2, 1, 1, 0);
  c.norte = anel(a, e, e.anel + n1 * doubles_anel, {&asw, &as, &aw, &ae, &ase}, {-1, 0, -1, 1, 1},
                 {-1, -1, 0, 0, -1}, n1, 2, N2f, 1, 0);
  c.oeste = anel(a, e, e.anel + 2 * n1 * doubles_anel, {&as, &an, &ae, &ase, &ane}, {0, 0, 1, 1, 1},
                 {-1, 1, 0, -1, 1}, n2, 1, 2, 0, 1);
  c.leste = anel(a, e, e.anel + (2 * n1 + n2) * doubles_anel, {&asw, &as, &an, &anw, &aw}, {-1, 0, 0, -1, -1},
                 {-1, -1, 1, 1, 0}, n2, N1f, 2, 0, 1);

  const AmbienteFP ambiente = suspender_armadilhas();
  const std::int64_t feitas = Solucao(c, e, motor, varreduras).executar();
  restaurar_armadilhas(ambiente);
  const Geometria& g = e.g;
  for (Indice j = 1; j <= g.n2f; ++j)
    for (Indice i = 1; i <= g.n1f; ++i) T[i + (j - 1) * g.n1f] = e.T[g.celula(i, j)];
  // A flag was raised: the plain order, traps armed, redoes the sweeps from
  // the start of that block and stops at the first trapped operation.
  if (feitas < varreduras) varrer_simples(a, varreduras - feitas);
}

}  // namespace calor2d
