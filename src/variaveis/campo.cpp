/*
 * Obtains the run's arrays, fields and vertex tables alike, from zero-filled system storage, and
 * records each one's byte count in its deleter so that returning it and zeroing it again use that
 * same size. A second allocation of one array, a size beyond the address space or storage that
 * cannot be had ends the run.
 */
#include "variaveis/campo.hpp"

#include "plataforma/memoria.hpp"
#include "servicos/falha.hpp"

namespace calor2d {

namespace {

// n entries of zero bits (0.0 for a double, 0 for an integer), straight
// from the system's zero-filled storage.
template <typename Valor>
std::unique_ptr<Valor[], DevolverMemoria> obter(const std::unique_ptr<Valor[], DevolverMemoria>& atual,
                                                std::int64_t n) {
  if (atual) encerrar(falha_alocacao(Codigo::nova_alocacao, "an array of the run was allocated a second time"));
  // Checked before multiplying, so n * sizeof(Valor) cannot wrap past SIZE_MAX.
  if (n < 0 || static_cast<std::uint64_t>(n) > SIZE_MAX / sizeof(Valor))
    encerrar(falha_alocacao(Codigo::memoria, "an array of the run is larger than the address space"));
  const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(Valor);
  std::unique_ptr<Valor[], DevolverMemoria> novo(static_cast<Valor*>(obter_memoria_zerada(bytes)),
                                                 DevolverMemoria{bytes});
  if (!novo) encerrar(falha_alocacao(Codigo::memoria, "the storage for an array of the run could not be obtained"));
  return novo;
}

}  // namespace

void DevolverMemoria::operator()(void* inicio) const { devolver_memoria(inicio, bytes); }

void Campo::alocar(std::int64_t n) {
  dados_ = obter(dados_, n);
  n_ = n;
}

void Campo::zerar() {
  // Zeroes the bytes recorded at allocation; an array never allocated is left alone.
  if (dados_) zerar_memoria(dados_.get(), dados_.get_deleter().bytes);
}

void TabelaVertices::alocar(std::int64_t linhas) {
  // Four entries a row: 10 rows take 40.
  dados_ = obter(dados_, linhas * 4);
  linhas_ = linhas;
}

}  // namespace calor2d
