// The machine on Windows: the affinity mask, the memory status, the
// console.

#include "plataforma/maquina.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>

namespace calor2d {

int nucleos_do_processo() {
  DWORD_PTR processo = 0, sistema = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &processo, &sistema)) return 1;
  const int n = __builtin_popcountll(static_cast<unsigned long long>(processo));
  return n > 0 ? n : 1;
}

// Large pages need a privilege that ordinary accounts lack: the request is
// left out.
void paginas_grandes(void*, std::size_t) {}

void preparar_erro_padrao() { _setmode(_fileno(stderr), _O_BINARY); }

bool erro_padrao_e_terminal() {
  const HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  DWORD modo = 0;
  if (!GetConsoleMode(h, &modo)) return false;
  // Without the console's VT mode the escape sequence that clears the line
  // would show as text.
  return (modo & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         SetConsoleMode(h, modo | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

int largura_do_terminal() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  return std::max(0, info.srWindow.Right - info.srWindow.Left + 1);
}

std::uint64_t memoria_disponivel() {
  MEMORYSTATUSEX m;
  m.dwLength = sizeof m;
  if (!GlobalMemoryStatusEx(&m)) return UINT64_MAX;
  return m.ullAvailPhys;
}

}  // namespace calor2d
