#pragma once
// The three mesh files as the origin of a mesh (variaveis/malha.hpp): the
// header and vertices, the vertex table, the centroids, each read by the
// record reader's statements.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "entrada/entrada.hpp"
#include "servicos/threads.hpp"
#include "variaveis/malha.hpp"

namespace calor2d {

// Reads the three mesh files named after nome_entrada: counts, vertices,
// vertex table, centroids.
void leitura_malha(Estado& e);
// The same with the machine's free memory given, so that a test can show
// the memory check without depending on the machine.
void leitura_malha_com_memoria(Estado& e, std::uint64_t disponivel);

// The files <base>.txt, <base>_vert_fict.txt and <base>_cent_fict.txt. Each
// is opened only when the one before it has been read, by `abrir` (its name
// and channel), and closed once read.
//
// With a second thread, the centroids are read ahead while the first reads
// the vertices and the vertex table: their file is opened early only by
// `adiantar`, which has no effect on any file and gives nothing when it
// cannot open it so (the file is then opened and read in turn), and a
// failure on it is held until the other two files and the vertex table
// check have gone through, so that the first failure in the order of the
// files is the one reported.
class ArquivosDaMalha final : public OrigemDaMalha {
 public:
  using Abertura = std::function<Entrada(const std::string& nome, int canal)>;
  using Adiantamento = std::function<std::optional<Entrada>(const std::string& nome, int canal)>;

  // The files opened as calor2d opens them: a missing one is created
  // empty; a blank base name is said in every report on them. The
  // centroids are read ahead when the run has two threads or more.
  explicit ArquivosDaMalha(std::string base, int threads = threads_do_solver());
  ArquivosDaMalha(std::string base, Abertura abrir, Adiantamento adiantar = {});
  // Stops and waits for the thread reading ahead, if any (a failure in an
  // earlier file ended the reading).
  ~ArquivosDaMalha();
  ArquivosDaMalha(const ArquivosDaMalha&) = delete;
  ArquivosDaMalha& operator=(const ArquivosDaMalha&) = delete;

  void cabecalho(Estado& e) override;
  // Called once the mesh arrays are allocated: starts the reading ahead.
  void vertices(Estado& e) override;
  void tabela(Estado& e) override;
  void centroides(Estado& e) override;
  std::string nome_do_cabecalho() const override { return base_ + sufixo_cabecalho; }
  std::string nome_da_tabela() const override { return base_ + sufixo_tabela; }

  // Given each file once its values are read, before it is closed.
  std::function<void(Entrada& f)> lido;

 private:
  struct Adiantada;

  void fechar();
  void adiantar_centroides(Estado& e);

  std::string base_;
  Abertura abrir_;
  Adiantamento adiantar_;
  std::optional<Entrada> aberto_;
  std::unique_ptr<Adiantada> adiantada_;
};

}  // namespace calor2d
