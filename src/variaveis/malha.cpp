#include "variaveis/malha.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "servicos/falha.hpp"
#include "servicos/memoria.hpp"

namespace calor2d {

namespace {

bool cabe_em_int(std::int64_t v) { return v <= std::numeric_limits<int>::max(); }

// Counts are never negative; every derived count and the extent of vert
// (4 entries per volume) must fit a 4-byte integer.
void contagens(Estado& e, const std::string& arquivo) {
  const int* lidas[] = {&e.N1, &e.N2, &e.N1v, &e.N2v};
  const char* nomes[] = {"N1", "N2", "N1v", "N2v"};
  for (int c = 0; c < 4; ++c)
    if (*lidas[c] < 0)
      encerrar(falha_arquivo(Codigo::contagem_negativa, arquivo,
                             "the mesh header gives " + std::string(nomes[c]) + " = " + std::to_string(*lidas[c]) +
                                 ": expected a count of 0 or more"));
  const std::int64_t N1f = std::int64_t{e.N1} + 2, N2f = std::int64_t{e.N2} + 2;
  const std::int64_t Nt = std::int64_t{e.N1} * e.N2, Ntf = N1f * N2f, Nvt = std::int64_t{e.N1v} * e.N2v;
  if (!cabe_em_int(N1f) || !cabe_em_int(N2f) || !cabe_em_int(Nt) || !cabe_em_int(4 * Ntf) || !cabe_em_int(Nvt))
    encerrar(falha_alocacao(Codigo::memoria, "the mesh header of " + arquivo + " gives N1 = " + std::to_string(e.N1) +
                                                 ", N2 = " + std::to_string(e.N2) + ", N1v = " + std::to_string(e.N1v) +
                                                 ", N2v = " + std::to_string(e.N2v) +
                                                 ": the arrays would be too large"));
  e.N1f = static_cast<int>(N1f);
  e.N2f = static_cast<int>(N2f);
  e.Nt = static_cast<int>(Nt);
  e.Ntf = static_cast<int>(Ntf);
  e.Nvt = static_cast<int>(Nvt);
}

// The vertex numbers of a row the grid metrics read must name vertices.
void conferir_linha(const Estado& e, const std::string& arquivo, std::int64_t P) {
  static const char* cantos[] = {"south-west", "south-east", "north-east", "north-west"};
  for (int c = 1; c <= 4; ++c) {
    const int v = e.vert(P, c);
    if (v < 1 || v > e.Nvt)
      encerrar(falha_arquivo(Codigo::vertice_fora_da_faixa, arquivo,
                             "volume " + std::to_string(P) + " has vertex number " + std::to_string(v) + " at its " +
                                 cantos[c - 1] + " corner: expected 1 .. Nvt = " + std::to_string(e.Nvt) +
                                 (v == 0 ? " (no line of the table gives this volume)" : "")));
  }
}

}  // namespace

void entrar_malha(Estado& e, OrigemDaMalha& origem, std::uint64_t disponivel) {
  origem.cabecalho(e);
  contagens(e, origem.nome_do_cabecalho());
  const std::uint64_t Nvt = static_cast<std::uint64_t>(e.Nvt), Ntf = static_cast<std::uint64_t>(e.Ntf);
  exigir_memoria(2 * Nvt * sizeof(double) + Ntf * 4 * sizeof(int) + 2 * Ntf * sizeof(double), disponivel,
                 "the mesh arrays x, y, vert, xp, yp");
  e.x.alocar(e.Nvt);
  e.y.alocar(e.Nvt);
  e.vert.alocar(e.Ntf);
  e.xp.alocar(e.Ntf);
  e.yp.alocar(e.Ntf);
  origem.vertices(e);
  origem.tabela(e);
  conferir_vertices(e, origem.nome_da_tabela());
  origem.centroides(e);
}

void conferir_vertices_reais(const Estado& e, const std::string& arquivo) {
  for (int j = 2; j <= e.N2f - 1; ++j)
    for (int i = 2; i <= e.N1f - 1; ++i) conferir_linha(e, arquivo, i + std::int64_t{j - 1} * e.N1f);
}

// The rows the grid metrics are written to read: every real volume, the row
// above the south boundary and the column east of the west boundary. When
// N1 or N2 is 0 the latter two are fictitious rows, which hold 0.
void conferir_vertices(const Estado& e, const std::string& arquivo) {
  conferir_vertices_reais(e, arquivo);
  for (int i = 2; i <= e.N1f - 1; ++i) conferir_linha(e, arquivo, std::int64_t{i} + e.N1f);
  for (int j = 2; j <= e.N2f - 1; ++j) conferir_linha(e, arquivo, std::int64_t{j - 1} * e.N1f + 2);
}

}  // namespace calor2d
