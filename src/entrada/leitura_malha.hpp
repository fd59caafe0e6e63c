#pragma once
// The three mesh files as the origin of a mesh (variaveis/malha.hpp): the
// header and vertices, the vertex table, the centroids, each read by the
// record reader's statements.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "entrada/entrada.hpp"
#include "servicos/falha.hpp"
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
// With two threads or more, the vertex table and the centroids are read
// ahead, each on a thread of its own, while the first thread reads the
// vertices: their files are opened early only by `adiantar`, which has no
// effect on any file and gives nothing when it cannot open one so (the file
// is then opened and read in its turn), and a failure in one is held until
// its turn comes, so that the first failure in the order of the files (and
// of the vertex table check) is the one reported.
class ArquivosDaMalha final : public OrigemDaMalha {
 public:
  using Abertura = std::function<Entrada(const std::string& nome, int canal)>;
  using Adiantamento = std::function<std::optional<Entrada>(const std::string& nome, int canal)>;

  // The files opened as calor2d opens them: a missing one is created
  // empty; a blank base name is said in every report on them. The
  // last two are read ahead when the run has two threads or more.
  explicit ArquivosDaMalha(std::string base, int threads = threads_do_solver());
  ArquivosDaMalha(std::string base, Abertura abrir, Adiantamento adiantar = {});
  // Stops and waits for the threads reading ahead, if any (a failure in an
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
  // The reading of one file's statements into the state: the failure that
  // ended it, if any; `parar` set ends it early.
  using Leitura = std::optional<Falha> (*)(Estado& e, Entrada& f, const std::atomic<bool>& parar);

  void fechar();
  std::unique_ptr<Adiantada> adiantar(Estado& e, const std::string& nome, int canal, Leitura ler);
  void em_sua_vez(Estado& e, std::unique_ptr<Adiantada>& adiantada, const std::string& nome, int canal, Leitura ler);

  std::string base_;
  Abertura abrir_;
  Adiantamento adiantar_;
  std::optional<Entrada> aberto_;
  std::unique_ptr<Adiantada> tabela_adiantada_;
  std::unique_ptr<Adiantada> centroides_adiantados_;
};

}  // namespace calor2d
