#pragma once
// Where a mesh enters the state, whether from the three mesh files or from a
// grid made in memory: the counts of the header are checked and the others
// derived from them, the mesh arrays allocated, and the vertex table checked
// before anything reads a coordinate through it. One function does it all,
// in the order of the files, so that a failure is reported where the files
// would meet it.

#include <cstdint>
#include <string>

#include "variaveis/estado.hpp"

namespace calor2d {

// The three mesh files: the base name followed by these.
inline constexpr const char* sufixo_cabecalho = ".txt";
inline constexpr const char* sufixo_tabela = "_vert_fict.txt";
inline constexpr const char* sufixo_centroides = "_cent_fict.txt";

// Where the values of a mesh come from, part by part, in the order of the
// files.
class OrigemDaMalha {
 public:
  // The header's integers: N1, N2, N1v, N2v and tipo_malha.
  virtual void cabecalho(Estado& e) = 0;
  // deta, dksi and the coordinates x, y of the vertices 1..Nvt.
  virtual void vertices(Estado& e) = 0;
  // The rows of vert: the corner vertices of each real volume.
  virtual void tabela(Estado& e) = 0;
  // The centroids xp, yp of the volumes 1..Ntf.
  virtual void centroides(Estado& e) = 0;
  // The files the reports name: the header, the vertex table.
  virtual std::string nome_do_cabecalho() const = 0;
  virtual std::string nome_da_tabela() const = 0;

 protected:
  ~OrigemDaMalha() = default;
};

// The mesh of `origem` into `e`, whose mesh arrays are not allocated yet:
// the header; its counts checked (none negative, every derived count and
// the extent of vert within 4-byte integers) and N1f, N2f, Nt, Ntf, Nvt
// derived; the memory the machine can give, `disponivel`, checked for x, y,
// vert, xp and yp, which are then allocated; the vertices; the vertex table,
// then checked; the centroids. A failure ends the run with its report.
void entrar_malha(Estado& e, OrigemDaMalha& origem, std::uint64_t disponivel);

// End the run with a READ report on the vertex table file `arquivo` when a
// row holds a vertex number outside 1..Nvt: the rows of the real volumes;
// or those and every row the boundary steps of the grid metrics name.
void conferir_vertices_reais(const Estado& e, const std::string& arquivo);
void conferir_vertices(const Estado& e, const std::string& arquivo);

}  // namespace calor2d
