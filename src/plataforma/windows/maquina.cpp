// The machine on Windows: the affinity mask, the memory status, the
// console.

#include "plataforma/maquina.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "plataforma/windows/comum.hpp"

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

void escrever_erro_padrao(std::string_view texto) {
  std::fflush(stderr);
  const HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  DWORD modo = 0;
  if (!GetConsoleMode(h, &modo)) {
    std::fwrite(texto.data(), 1, texto.size(), stderr);
    std::fflush(stderr);
    return;
  }
  const std::wstring largo_texto = largo(texto);
  std::wstring_view falta = largo_texto;
  while (!falta.empty()) {
    DWORD n = 0;
    const DWORD pedido = static_cast<DWORD>(std::min<std::size_t>(falta.size(), 8192));
    if (!WriteConsoleW(h, falta.data(), pedido, &n, nullptr) || n == 0) return;
    falta.remove_prefix(n);
  }
}

// The console's processes: this one alone where Windows opened the console
// for it; two or more where a shell (and its console host) shares it; none
// without a console. The prompt and the wait go through the console the
// report was shown on.
void esperar_enter_em_console_propria() {
  DWORD processos[2], modo = 0;
  if (!GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &modo) || GetConsoleProcessList(processos, 2) != 1) return;
  escrever_erro_padrao("Press Enter to close this window.");
  const HANDLE entrada = GetStdHandle(STD_INPUT_HANDLE);
  char c = 0;
  DWORD n = 0;
  while (ReadFile(entrada, &c, 1, &n, nullptr) && n == 1 && c != '\r' && c != '\n') {
  }
}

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
  if (!GlobalMemoryStatusEx(&m) || m.ullAvailPhys == 0) return UINT64_MAX;
  return m.ullAvailPhys;
}

}  // namespace calor2d
