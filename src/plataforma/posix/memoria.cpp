// Zero-filled storage on Linux and other POSIX systems: calloc for small
// arrays; for large ones anonymous mappings, whose pages the kernel clears
// when they are first touched, and madvise.

#include "plataforma/memoria.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "plataforma/maquina.hpp"

namespace calor2d {

namespace {

// From this size on, storage is a mapping of its own.
constexpr std::size_t limiar = tamanho_pagina_grande;

std::uintptr_t arredondar(std::uintptr_t n, std::uintptr_t multiplo) {
  return (n + multiplo - 1) / multiplo * multiplo;
}

// The whole pages of the system that hold `bytes`.
std::size_t extensao(std::size_t bytes) {
  const long pagina = ::sysconf(_SC_PAGESIZE);
  return arredondar(bytes, pagina > 0 ? static_cast<std::uintptr_t>(pagina) : 4096);
}

}  // namespace

// The mapping is asked 2 MiB longer than the storage and cut to start on a
// 2 MiB boundary, so that every whole 2 MiB of it can be one large page; the
// large pages are asked for before any page is touched. The mapping ends
// with the storage's last page, so that its last part, short of 2 MiB,
// takes small pages and no memory beyond it.
void* obter_memoria_zerada(std::size_t bytes) {
  if (bytes < limiar) return std::calloc(bytes > 0 ? bytes : 1, 1);
  if (bytes > SIZE_MAX / 2) return nullptr;
  const std::size_t usada = extensao(bytes);
  const std::size_t pedida = usada + tamanho_pagina_grande;
  void* p = ::mmap(nullptr, pedida, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto a = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t inicio = arredondar(a, tamanho_pagina_grande), fim = inicio + usada;
  if (inicio > a) ::munmap(p, inicio - a);
  if (a + pedida > fim) ::munmap(reinterpret_cast<void*>(fim), a + pedida - fim);
  paginas_grandes(reinterpret_cast<void*>(inicio), usada);
  return reinterpret_cast<void*>(inicio);
}

// MADV_DONTNEED on a private anonymous mapping drops its pages: the next
// touch of each gives a page of zeros.
void zerar_memoria(void* inicio, std::size_t bytes) {
  if (bytes < limiar || ::madvise(inicio, extensao(bytes), MADV_DONTNEED) != 0) std::memset(inicio, 0, bytes);
}

void devolver_memoria(void* inicio, std::size_t bytes) {
  if (inicio == nullptr) return;
  if (bytes < limiar)
    std::free(inicio);
  else
    ::munmap(inicio, extensao(bytes));
}

}  // namespace calor2d
