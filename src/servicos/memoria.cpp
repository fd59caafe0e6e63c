/*
 * Compares a requested byte count with the available memory, and ends the run with the memory
 * failure report when the request is larger.
 */
#include "servicos/memoria.hpp"

#include <string>

#include "servicos/falha.hpp"

namespace calor2d {

void exigir_memoria(std::uint64_t bytes, std::uint64_t disponivel, std::string_view o_que) {
  // A request equal to `disponivel` passes.
  if (bytes <= disponivel) return;
  // encerrar never returns: it exits or throws, according to the failure mode.
  encerrar(falha_alocacao(Codigo::memoria, "not enough memory for " + std::string(o_que) + ": they need " +
                                               std::to_string(bytes) + " bytes and the machine has " +
                                               std::to_string(disponivel) + " available"));
}

}  // namespace calor2d
