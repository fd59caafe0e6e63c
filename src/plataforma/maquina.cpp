// The parts of the machine's module that need no system call: the
// compiler's own hints and run-time check.

#include "plataforma/maquina.hpp"

namespace calor2d {

void pausa_de_espera() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

bool processador_tem_avx2() {
#if defined(__x86_64__) || defined(__i386__)
  // The compiler's run-time check also asks the system whether it saves the
  // 256-bit registers on a thread switch.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

bool processador_tem_avx512() {
#if defined(__x86_64__) || defined(__i386__)
  // Here too the system must save the 512-bit state and the mask registers.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
#else
  return false;
#endif
}

}  // namespace calor2d
