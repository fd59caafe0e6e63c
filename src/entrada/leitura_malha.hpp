#pragma once
// The three mesh files as the origin of a mesh (variaveis/malha.hpp): the
// header and vertices, the vertex table, the centroids, each read by the
// record reader's statements.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "entrada/entrada.hpp"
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
class ArquivosDaMalha final : public OrigemDaMalha {
 public:
  using Abertura = std::function<Entrada(const std::string& nome, int canal)>;

  // The files opened as calor2d opens them: a missing one is created
  // empty; a blank base name is said in every report on them.
  explicit ArquivosDaMalha(std::string base);
  ArquivosDaMalha(std::string base, Abertura abrir);

  void cabecalho(Estado& e) override;
  void vertices(Estado& e) override;
  void tabela(Estado& e) override;
  void centroides(Estado& e) override;
  std::string nome_do_cabecalho() const override { return base_ + sufixo_cabecalho; }
  std::string nome_da_tabela() const override { return base_ + sufixo_tabela; }

  // Given each file once its values are read, before it is closed.
  std::function<void(Entrada& f)> lido;

 private:
  void fechar();

  std::string base_;
  Abertura abrir_;
  std::optional<Entrada> aberto_;
};

}  // namespace calor2d
