#include "solver/rapido/espaco.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

#include "plataforma/maquina.hpp"
#include "servicos/paralelo.hpp"

namespace calor2d::rapido::inline CALOR2D_VARIANTE {

Geometria::Geometria(Indice N1f, Indice N2f) : n1f(N1f), n2f(N2f), J(N2f - 1), nQ((N2f - 2 + lanes - 1) / lanes) {
  // Every position a vector reads, an odd number of 64-byte lines (each of
  // one or two vectors) per quad row: the quads in flight, a few quads
  // apart, fall into different cache sets.
  constexpr Indice por_linha = linha_de_cache / (lanes * sizeof(double));
  LQ = ultima_posicao() + alcance - primeira_posicao_T + 1;
  LQ += (por_linha - LQ % (2 * por_linha) + 2 * por_linha) % (2 * por_linha);
  NX = ultima_posicao() - primeira_posicao + 1;
  norte_adiantado = lane_da_linha(J) != 0;
  quad_norte = J == linha(0, 0) ? 0 : quad_da_linha(J - 1);
}

bool Espaco::obter(Indice n1f, Indice n2f) {
  g = Geometria(n1f, n2f);
  const Indice n_registros = g.nQ * g.NX * RegistroReal::doubles;
  const Indice n_mascaras = (g.NX + g.nQ) * lanes;
  const Indice n_anel = 2 * (n1f - 2 + n2f - 2) * RegistroAnel::doubles;
  // Each of the five parts starts on a 64-byte line, with a line of slack
  // for each.
  constexpr Indice partes = 5, doubles_por_linha = linha_de_cache / sizeof(double);
  const Indice total = 2 * g.doubles_T() + n_registros + n_mascaras + n_anel + partes * doubles_por_linha;
  const std::uint64_t bytes = static_cast<std::uint64_t>(total) * sizeof(double);
  // Half of what the machine can still give: the workspace must not push
  // the run into swapping.
  if (bytes > memoria_disponivel() / 2) return false;
  // Not zero-filled: preparar writes every entry before any is read; the
  // copy is taken from T.
  memoria.reset(new (std::nothrow) double[static_cast<std::size_t>(total)]);
  if (!memoria) return false;
  // Small pages, though the quads in flight lie far apart: where the
  // host of a virtual machine takes back the memory a guest frees, a new
  // large page was measured to cost three to seven times as much to bring
  // in as the same bytes in small pages (at 4096 x 2048 volumes the set-up
  // took 1.0 to 1.2 s against 0.35 to 0.44 s), and the sweeps ran no
  // faster on large pages.
  const auto alinhado = [](double* q, std::uintptr_t a) {
    const auto resto = reinterpret_cast<std::uintptr_t>(q) % a;
    return resto == 0 ? q : q + (a - resto) / sizeof(double);
  };
  T = alinhado(memoria.get(), linha_de_cache);
  copia = alinhado(T + g.doubles_T(), linha_de_cache);
  reg = alinhado(copia + g.doubles_T(), linha_de_cache);
  mascaras = reinterpret_cast<std::int64_t*>(alinhado(reg + n_registros, linha_de_cache));
  anel = alinhado(reinterpret_cast<double*>(mascaras) + n_mascaras, linha_de_cache);
  return true;
}

namespace {

long long numero(const Geometria& g, Indice i, Indice j) { return i + (j - 1) * g.n1f; }

// The pass over n_volumes ring volumes from (i, j), each the last one
// moved by (avanco_i, avanco_j), summing `termos`: its records written at
// `reg`, its offsets by lane.
Anel anel(const SistemaDiscreto& sistema, const Geometria& g, double* reg, const Termos<termos_do_anel>& termos,
          Indice n_volumes, Indice i, Indice j, Indice avanco_i, Indice avanco_j) {
  Anel passagem{reg, {}};
  for (Indice k = 0; k < n_volumes; ++k, i += avanco_i, j += avanco_j) {
    double* r = reg + k * RegistroAnel::doubles;
    std::fill(r, r + RegistroAnel::doubles, 0.0);
    empacotar<RegistroAnel>(sistema, termos, numero(g, i, j), r);
  }
  // Any volume of lane m gives the offsets of all: those of quad 1, column 2.
  for (Indice m = 0; m < lanes; ++m)
    for (std::size_t k = 0; k < termos_do_anel; ++k)
      passagem.desloc[static_cast<std::size_t>(m)][k] =
          g.celula(2 + termos[k].di, linha(1, m) + termos[k].dj) - g.celula(2, linha(1, m));
  return passagem;
}

}  // namespace

// The workspace is filled, and T handed back, quad row by quad row (or row
// by row) on the run's threads: each row is written by one thread alone,
// and copying raises no floating-point flag. Most of the time goes to the
// first touch of the new memory, which the threads share too.
Contexto preparar(const SistemaDiscreto& sistema, Espaco& e) {
  const Geometria& g = e.g;
  // T: each quad row from -1 to nQ, the padding zero, then the volumes of
  // its lanes' rows.
  por_linhas(-1, g.nQ, g.doubles_por_quad(), [&](long long b_de, long long b_ate) {
    for (Indice b = b_de; b <= b_ate; ++b) {
      double* quad = e.T + g.vetor(b, primeira_posicao_T);
      std::fill(quad, quad + g.doubles_por_quad(), 0.0);
      for (Indice m = 0; m < lanes; ++m) {
        const Indice j = linha(b, m);
        if (j < 1 || j > g.n2f) continue;
        for (Indice i = 1; i <= g.n1f; ++i) e.T[g.celula(i, j)] = sistema.T[numero(g, i, j)];
      }
    }
  });
  // The records: a lane without a real volume gets zero coefficients and
  // ap = 1, so that it raises nothing.
  const auto real_coluna = [&](Indice x, Indice m) {
    const Indice i = coluna(x, m);
    return i >= 2 && i <= g.n1f - 1;
  };
  const auto real_linha = [&](Indice b, Indice m) { return linha(b, m) <= g.J; };
  por_linhas(0, g.nQ - 1, g.NX * lanes, [&](long long b_de, long long b_ate) {
    for (Indice b = b_de; b <= b_ate; ++b) {
      for (Indice x = primeira_posicao; x <= g.ultima_posicao(); ++x) {
        double* r = e.reg + g.registro(b, x) * RegistroReal::doubles;
        std::fill(r, r + RegistroReal::doubles, 0.0);
        for (Indice m = 0; m < lanes; ++m) {
          if (real_coluna(x, m) && real_linha(b, m))
            empacotar<RegistroReal>(sistema, termos_reais, numero(g, coluna(x, m), linha(b, m)), r, m);
          else
            r[RegistroReal::em(RegistroReal::ap, m)] = 1.0;
        }
      }
    }
  });
  // The masks: by position, the lanes with a real column; by quad, the
  // lanes with a real row.
  std::int64_t* mascara_x = e.mascaras;
  std::int64_t* mascara_q = e.mascaras + g.NX * lanes;
  for (Indice x = primeira_posicao; x <= g.ultima_posicao(); ++x)
    for (Indice m = 0; m < lanes; ++m) mascara_x[g.registro(0, x) * lanes + m] = real_coluna(x, m) ? -1 : 0;
  for (Indice b = 0; b < g.nQ; ++b)
    for (Indice m = 0; m < lanes; ++m) mascara_q[b * lanes + m] = real_linha(b, m) ? -1 : 0;

  // The four ring passes of the plain sweep, each in its order.
  const Indice n1 = g.n1f - 2, n2 = g.n2f - 2;
  double* reg = e.anel;
  Contexto c{g, e.T, e.reg, mascara_x, mascara_q, {}, {}, {}, {}};
  c.sul = anel(sistema, g, reg, termos_sul, n1, 2, 1, 1, 0);
  c.norte = anel(sistema, g, reg + n1 * RegistroAnel::doubles, termos_norte, n1, 2, g.n2f, 1, 0);
  c.oeste = anel(sistema, g, reg + 2 * n1 * RegistroAnel::doubles, termos_oeste, n2, 1, 2, 0, 1);
  c.leste = anel(sistema, g, reg + (2 * n1 + n2) * RegistroAnel::doubles, termos_leste, n2, g.n1f, 2, 0, 1);
  return c;
}

void devolver(const Espaco& e, Campo& T) {
  const Geometria& g = e.g;
  por_linhas(1, g.n2f, g.n1f, [&](long long j_de, long long j_ate) {
    for (Indice j = j_de; j <= j_ate; ++j)
      for (Indice i = 1; i <= g.n1f; ++i) T[numero(g, i, j)] = e.T[g.celula(i, j)];
  });
}

}  // namespace calor2d::rapido::inline CALOR2D_VARIANTE
