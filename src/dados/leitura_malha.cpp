#include "dados/leitura_malha.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "dados/dados.hpp"
#include "dados/entrada.hpp"
#include "dados/leitura_lista.hpp"
#include "servicos/falha.hpp"
#include "servicos/memoria.hpp"
#include "servicos/plataforma.hpp"

namespace calor2d {

namespace {

// A blank base name gives the files ".txt" and so on; every failure on them
// says where the name came from.
std::string nota_do_nome(std::string_view base) {
  return base.empty() ? "the mesh base name (nome_entrada) in dados_poisson.txt is blank" : "";
}

bool cabe_em_int(std::int64_t v) { return v <= std::numeric_limits<int>::max(); }

// Counts are never negative; every derived count and the extent of vert
// (4 entries per volume) must fit a 4-byte integer.
void contagens(Estado& e, const Entrada& f) {
  const int* lidas[] = {&e.N1, &e.N2, &e.N1v, &e.N2v};
  const char* nomes[] = {"N1", "N2", "N1v", "N2v"};
  for (int c = 0; c < 4; ++c)
    if (*lidas[c] < 0)
      encerrar(falha_arquivo(Codigo::contagem_negativa, f.nome(),
                             "the mesh header gives " + std::string(nomes[c]) + " = " + std::to_string(*lidas[c]) +
                                 ": expected a count of 0 or more"));
  const std::int64_t N1f = std::int64_t{e.N1} + 2, N2f = std::int64_t{e.N2} + 2;
  const std::int64_t Nt = std::int64_t{e.N1} * e.N2, Ntf = N1f * N2f, Nvt = std::int64_t{e.N1v} * e.N2v;
  if (!cabe_em_int(N1f) || !cabe_em_int(N2f) || !cabe_em_int(Nt) || !cabe_em_int(4 * Ntf) || !cabe_em_int(Nvt))
    encerrar(falha_alocacao(Codigo::memoria, "the mesh header of " + f.nome() + " gives N1 = " +
                                                 std::to_string(e.N1) + ", N2 = " + std::to_string(e.N2) +
                                                 ", N1v = " + std::to_string(e.N1v) + ", N2v = " +
                                                 std::to_string(e.N2v) + ": the arrays would be too large"));
  e.N1f = static_cast<int>(N1f);
  e.N2f = static_cast<int>(N2f);
  e.Nt = static_cast<int>(Nt);
  e.Ntf = static_cast<int>(Ntf);
  e.Nvt = static_cast<int>(Nvt);
}

}  // namespace

void ler_cabecalho(Estado& e, Entrada& f, std::uint64_t disponivel) {
  leitura_lista(f, {{e.N1, "N1"}, {e.N2, "N2"}, {e.N1v, "N1v"}, {e.N2v, "N2v"}, {e.tipo_malha, "tipo_malha"}});
  contagens(e, f);
  const std::uint64_t Nvt = static_cast<std::uint64_t>(e.Nvt), Ntf = static_cast<std::uint64_t>(e.Ntf);
  exigir_memoria(2 * Nvt * sizeof(double) + Ntf * 4 * sizeof(int) + 2 * Ntf * sizeof(double), disponivel,
                 "the mesh arrays x, y, vert, xp, yp");
  e.x.alocar(e.Nvt);
  e.y.alocar(e.Nvt);
  e.vert.alocar(e.Ntf);
  e.xp.alocar(e.Ntf);
  e.yp.alocar(e.Ntf);
  leitura_lista(f, {{e.deta, "deta"}, {e.dksi, "dksi"}});
  for (int k = 1; k <= e.Nvt; ++k) leitura_lista(f, {{e.x[k], "x", k}, {e.y[k], "y", k}});
}

// Nt lines "k sw se ne nw"; k selects the row its four numbers fill. A null
// value keeps what the row (or k, from the previous line) held.
void ler_tabela(Estado& e, Entrada& f) {
  for (std::int64_t P = 1; P <= e.Ntf; ++P)
    for (int c = 1; c <= 4; ++c) e.vert(P, c) = 0;
  int k = 0;
  for (int n = 1; n <= e.Nt; ++n) {
    int v[4] = {};
    const ResultadoLista r =
        leitura_lista(f, {{k, "the volume number"}, {v[0], "vert", n}, {v[1], "vert", n}, {v[2], "vert", n},
                          {v[3], "vert", n}});
    if (k < 1 || k > e.Ntf)
      encerrar(falha_arquivo(Codigo::volume_fora_da_faixa, f.nome(),
                             "line " + std::to_string(r.linha) + " gives volume number " + std::to_string(k) +
                                 ": expected 1 .. Ntf = " + std::to_string(e.Ntf)));
    for (int c = 1; c <= 4; ++c)
      if (r.preenchidos & (std::uint64_t{1} << c)) e.vert(k, c) = v[c - 1];
  }
  conferir_vertices(e, f.nome());
}

void ler_centroides(Estado& e, Entrada& f) {
  for (int P = 1; P <= e.Ntf; ++P) leitura_lista(f, {{e.xp[P], "xp", P}, {e.yp[P], "yp", P}});
}

// The vertex numbers of a row the grid metrics read must name vertices.
static void conferir_linha(const Estado& e, const std::string& arquivo, std::int64_t P) {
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

void leitura_malha_com_memoria(Estado& e, std::uint64_t disponivel) {
  const std::string base(nome_aparado(e.nome_entrada));
  // Each file is opened only when the one before it has been read.
  {
    Entrada f = Entrada::abrir(base + sufixo_cabecalho, 1, nota_do_nome(base));
    ler_cabecalho(e, f, disponivel);
  }
  {
    Entrada f = Entrada::abrir(base + sufixo_tabela, 2, nota_do_nome(base));
    ler_tabela(e, f);
  }
  Entrada f = Entrada::abrir(base + sufixo_centroides, 3, nota_do_nome(base));
  ler_centroides(e, f);
}

void leitura_malha(Estado& e) { leitura_malha_com_memoria(e, memoria_disponivel()); }

}  // namespace calor2d
