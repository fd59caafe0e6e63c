// Starting programs on Windows: CreateProcessW, with the command line
// formed as the started program's C runtime splits it again, or, for the
// command interpreter, as the interpreter parses it itself.

#include "plataforma/processos.hpp"

#include <windows.h>

#include "plataforma/windows/comum.hpp"

namespace calor2d {

namespace {

// Starts the program `aplicacao` (or, when empty, the one the command line
// names, looked up as the system does) with the command line `linha`, in
// the folder `pasta` (the working directory when empty), with the run's
// standard handles, and waits for it without a time limit. Its exit code,
// or -1 when it cannot be started.
int iniciar_e_esperar(const std::wstring& aplicacao, std::wstring linha, const std::wstring& pasta) {
  STARTUPINFOW si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi;
  ZeroMemory(&pi, sizeof pi);
  if (!CreateProcessW(aplicacao.empty() ? nullptr : aplicacao.c_str(), linha.data(), nullptr, nullptr, TRUE, 0,
                      nullptr, pasta.empty() ? nullptr : pasta.c_str(), &si, &pi))
    return -1;
  CloseHandle(pi.hThread);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD codigo = 0;
  const bool lido = GetExitCodeProcess(pi.hProcess, &codigo) != 0;
  CloseHandle(pi.hProcess);
  return lido ? static_cast<int>(codigo) : -1;
}

}  // namespace

int executar_comando(std::string_view texto) {
  std::wstring interpretador;
  const DWORD n = GetEnvironmentVariableW(L"COMSPEC", nullptr, 0);
  if (n > 1) {
    interpretador.resize(n);
    interpretador.resize(GetEnvironmentVariableW(L"COMSPEC", interpretador.data(), n));
  }
  if (interpretador.empty()) interpretador = L"cmd.exe";
  // The interpreter parses its own command line: the text goes unchanged,
  // and only the interpreter's path is quoted, when it holds blanks.
  std::wstring linha = interpretador.find_first_of(L" \t") == std::wstring::npos ? interpretador
                                                                                 : L"\"" + interpretador + L"\"";
  linha += L" /c ";
  linha += largo(texto);
  return iniciar_e_esperar({}, std::move(linha), {});
}

int executar_programa(const std::vector<std::string>& argumentos, const std::string& pasta) {
  if (argumentos.empty()) return -1;
  // The program as the system looks it up: the program's folder, the
  // working directory, the system folders, then PATH; ".exe" when the name
  // has no extension.
  const std::wstring nome = largo(argumentos[0]);
  std::wstring caminho(MAX_PATH, L'\0');
  DWORD n = SearchPathW(nullptr, nome.c_str(), L".exe", static_cast<DWORD>(caminho.size()), caminho.data(), nullptr);
  if (n >= caminho.size()) {
    caminho.resize(n);
    n = SearchPathW(nullptr, nome.c_str(), L".exe", n, caminho.data(), nullptr);
  }
  if (n == 0 || n >= caminho.size()) return -1;
  caminho.resize(n);
  std::wstring linha;
  for (const std::string& a : argumentos) {
    if (!linha.empty()) linha += L' ';
    linha += argumento_citado(largo(a));
  }
  return iniciar_e_esperar(caminho, std::move(linha), largo(pasta));
}

void* carregar_biblioteca(const std::string& nome, std::string& erro, bool) {
  erro = "no library is loaded at run time on Windows: " + nome;
  return nullptr;
}

void* simbolo_da_biblioteca(void*, const char*) { return nullptr; }

}  // namespace calor2d
