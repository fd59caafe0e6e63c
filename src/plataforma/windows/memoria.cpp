// Zero-filled storage on Windows: calloc for small arrays, VirtualAlloc
// for large ones, whose committed pages the system gives as zeros when they
// are first touched. Large pages need a privilege that ordinary accounts
// lack, and are not asked for.

#include "plataforma/memoria.hpp"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "plataforma/maquina.hpp"

namespace calor2d {

namespace {

// From this size on, storage is an allocation of the system's own.
constexpr std::size_t limiar = tamanho_pagina_grande;

}  // namespace

void* obter_memoria_zerada(std::size_t bytes) {
  if (bytes < limiar) return std::calloc(bytes > 0 ? bytes : 1, 1);
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

// Decommitting pages and committing them again would give zeros too, but
// the commit may then be refused and the storage lost: the zeros are
// written.
void zerar_memoria(void* inicio, std::size_t bytes) { std::memset(inicio, 0, bytes); }

void devolver_memoria(void* inicio, std::size_t bytes) {
  if (inicio == nullptr) return;
  if (bytes < limiar)
    std::free(inicio);
  else
    VirtualFree(inicio, 0, MEM_RELEASE);
}

}  // namespace calor2d
