#include "variaveis/campo.hpp"

#include <new>

#include "servicos/falha.hpp"

namespace calor2d {

namespace {

template <typename Valor>
std::unique_ptr<Valor[]> obter(std::unique_ptr<Valor[]>& atual, std::int64_t n) {
  if (atual) encerrar(falha_alocacao(Codigo::nova_alocacao, "an array of the run was allocated a second time"));
  if (n < 0 || static_cast<std::uint64_t>(n) > SIZE_MAX / sizeof(Valor))
    encerrar(falha_alocacao(Codigo::memoria, "an array of the run is larger than the address space"));
  // Value-initialised: every entry starts at zero.
  std::unique_ptr<Valor[]> novo(new (std::nothrow) Valor[n > 0 ? n : 1]());
  if (!novo) encerrar(falha_alocacao(Codigo::memoria, "the storage for an array of the run could not be obtained"));
  return novo;
}

}  // namespace

void Campo::alocar(std::int64_t n) {
  dados_ = obter(dados_, n);
  n_ = n;
}

void TabelaVertices::alocar(std::int64_t linhas) {
  dados_ = obter(dados_, linhas * 4);
  linhas_ = linhas;
}

}  // namespace calor2d
