/*
 * Reads the solver's settings from the environment: a valid CALOR2D_THREADS overrides the
 * process's core count, and any non-empty CALOR2D_MOTOR turns naming on.
 */
#include "servicos/threads.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "plataforma/maquina.hpp"

namespace calor2d {

int threads_do_solver() {
  const char* texto = std::getenv("CALOR2D_THREADS");
  if (texto != nullptr && texto[0] != '\0') {
    char* fim = nullptr;
    errno = 0;
    const long n = std::strtol(texto, &fim, 10);
    // Trailing characters ("8x") or a value outside 1..256 rejects the text, falling back to the
    // cores.
    if (errno == 0 && *fim == '\0' && n >= 1 && n <= 256) return static_cast<int>(n);
  }
  return nucleos_do_processo();
}

PedidoDoMotor motor_do_ambiente() {
  const char* texto = std::getenv("CALOR2D_MOTOR");
  if (texto == nullptr || texto[0] == '\0') return {};
  return {std::strcmp(texto, "simples") == 0, true};
}

}  // namespace calor2d
