// The machine on Linux and other POSIX systems: the affinity mask,
// madvise, /proc/meminfo, isatty and the terminal's size.

#include "plataforma/maquina.hpp"

#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace calor2d {

// Falls back to 1 when the affinity mask cannot be read or counts no core, so a caller can always
// divide by it.
int nucleos_do_processo() {
  cpu_set_t conjunto;
  CPU_ZERO(&conjunto);
  if (sched_getaffinity(0, sizeof conjunto, &conjunto) != 0) return 1;
  const int n = CPU_COUNT(&conjunto);
  return n > 0 ? n : 1;
}

void paginas_grandes(void* inicio, std::size_t bytes) {
  const auto a = reinterpret_cast<std::uintptr_t>(inicio);
  // The start is rounded up and the end down to 2 MiB boundaries: from address 1 MiB with 5 MiB,
  // primeiro is 2 MiB and fim 6 MiB, so 4 MiB are advised.
  const std::uintptr_t primeiro = (a + tamanho_pagina_grande - 1) / tamanho_pagina_grande * tamanho_pagina_grande;
  const std::uintptr_t fim = (a + bytes) / tamanho_pagina_grande * tamanho_pagina_grande;
#ifdef MADV_HUGEPAGE
  // A range holding no whole large page gives no advice at all.
  if (fim > primeiro) ::madvise(reinterpret_cast<void*>(primeiro), fim - primeiro, MADV_HUGEPAGE);
#endif
}

std::uint64_t memoria_disponivel() {
  std::ifstream f("/proc/meminfo");
  std::string linha;
  while (std::getline(f, linha)) {
    unsigned long long kib = 0;
    // A MemAvailable of 0 is skipped like a missing line.
    if (std::sscanf(linha.c_str(), "MemAvailable: %llu kB", &kib) == 1 && kib > 0) return kib * 1024;
  }
  // The fallback counts only free physical pages.
  const long paginas = sysconf(_SC_AVPHYS_PAGES);
  const long tamanho = sysconf(_SC_PAGESIZE);
  if (paginas > 0 && tamanho > 0) return static_cast<std::uint64_t>(paginas) * static_cast<std::uint64_t>(tamanho);
  return UINT64_MAX;
}

// Bytes written to a file descriptor are never changed.
void preparar_erro_padrao() {}

void escrever_erro_padrao(std::string_view texto) {
  std::fwrite(texto.data(), 1, texto.size(), stderr);
  std::fflush(stderr);
}

void esperar_enter_em_console_propria() {}

bool erro_padrao_e_terminal() { return ::isatty(STDERR_FILENO) == 1; }

int largura_do_terminal() {
  struct winsize w {};
  // A failed query leaves the width 0.
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &w) != 0) return 0;
  return w.ws_col;
}

}  // namespace calor2d
