// The platform module on Windows (built with mingw-w64). Names of files and
// commands are the program's Windows-1252 bytes, converted to UTF-16 for the
// system's wide functions, so that a name means the same file whatever code
// page the machine is set to.

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <xmmintrin.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "servicos/falha.hpp"
#include "servicos/plataforma.hpp"

namespace calor2d {

namespace {

// The program's 8-bit texts as UTF-16.
std::wstring largo(std::string_view texto) {
  if (texto.empty()) return {};
  const int n = MultiByteToWideChar(1252, 0, texto.data(), static_cast<int>(texto.size()), nullptr, 0);
  std::wstring r(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(1252, 0, texto.data(), static_cast<int>(texto.size()), r.data(), n);
  return r;
}

// ----------------------------------------------------------------------------
// Floating-point traps.
//
// Both units are armed: SSE, where every double of the program is computed,
// and the x87 unit, which the runtime's long double and some library code
// use. Each register is set directly: on x86-64 the runtime's _controlfp_s
// reaches only the SSE control register (MXCSR), and mingw-w64's fenv
// functions only the x87 control word.

// MXCSR: exception flags in bits 0-5, their masks in bits 7-12 (invalid,
// denormal, divide, overflow, underflow, precision). The x87 control word
// holds the masks in bits 0-5 and the x87 status word the flags, in the
// same order.
constexpr unsigned int flags = 0x3F;
constexpr unsigned int invalida = 0x01, divisao = 0x04, estouro = 0x08;
constexpr unsigned int graves = invalida | divisao | estouro;
constexpr unsigned int sse_mascaras = flags << 7;

unsigned short palavra_de_controle_x87() {
  unsigned short p = 0;
  __asm__ volatile("fnstcw %0" : "=m"(p));
  return p;
}

void definir_palavra_de_controle_x87(unsigned short p) { __asm__ volatile("fldcw %0" : : "m"(p)); }

unsigned short palavra_de_estado_x87() {
  unsigned short p = 0;
  __asm__ volatile("fnstsw %0" : "=m"(p));
  return p;
}

void limpar_flags_x87() { __asm__ volatile("fnclex"); }

// The reports a trap can end the run with, formed before any trap can fire.
struct RelatoriosMath {
  std::string invalida, divisao, estouro;
};
RelatoriosMath* relatorios_math = nullptr;

void escrever_erro_padrao(const std::string& t) {
  const HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  const char* p = t.data();
  DWORD falta = static_cast<DWORD>(t.size());
  while (falta > 0) {
    DWORD n = 0;
    if (!WriteFile(h, p, falta, &n, nullptr) || n == 0) return;
    p += n;
    falta -= n;
  }
}

LONG CALLBACK ao_erro_de_ponto_flutuante(EXCEPTION_POINTERS* e) {
  const std::string* t = nullptr;
  switch (e->ExceptionRecord->ExceptionCode) {
    case EXCEPTION_FLT_INVALID_OPERATION: t = &relatorios_math->invalida; break;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: t = &relatorios_math->divisao; break;
    case EXCEPTION_FLT_OVERFLOW: t = &relatorios_math->estouro; break;
    case STATUS_FLOAT_MULTIPLE_TRAPS:
    case STATUS_FLOAT_MULTIPLE_FAULTS: {
      // An SSE instruction on several values: the flags it raised say which
      // exceptions, and the first armed one names the report.
      const unsigned int csr = e->ContextRecord->MxCsr;
      const unsigned int armadas = ~(csr >> 7) & csr & flags;
      t = (armadas & invalida)  ? &relatorios_math->invalida
          : (armadas & divisao) ? &relatorios_math->divisao
                                : &relatorios_math->estouro;
      break;
    }
    default: return EXCEPTION_CONTINUE_SEARCH;
  }
  escrever_erro_padrao(*t);
  TerminateProcess(GetCurrentProcess(), 1);
  return EXCEPTION_CONTINUE_SEARCH;  // not reached
}

// ----------------------------------------------------------------------------
// Interrupts and the temporary file of a listing being written.

// The temporary file that an interrupt must not leave behind, guarded by a
// lock: the console's control handler runs on a thread of its own.
SRWLOCK trava_temporario = SRWLOCK_INIT;
std::wstring* temporario_em_curso = nullptr;

BOOL WINAPI ao_controle_do_console(DWORD evento) {
  switch (evento) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      AcquireSRWLockExclusive(&trava_temporario);
      if (temporario_em_curso != nullptr) DeleteFileW(temporario_em_curso->c_str());
      // The lock is never released: no listing is put in place after this.
      TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
      return TRUE;
    default: return FALSE;
  }
}

// The errno value that says what a system error code says, for the report's
// text (the C library's strerror then words it as on other systems).
int errno_de(DWORD erro) {
  switch (erro) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY: return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    default: return EIO;
  }
}

ResultadoGravacao falhou(Gravacao estado, DWORD erro) { return {estado, std::strerror(errno_de(erro))}; }

// ----------------------------------------------------------------------------
// Starting programs.

// One argument of a command line as the C runtime of the started program
// splits it again: quoted when it holds a blank or a quote, with the
// backslashes before a quote doubled.
std::wstring argumento_citado(const std::wstring& a) {
  if (!a.empty() && a.find_first_of(L" \t\n\v\"") == std::wstring::npos) return a;
  std::wstring r = L"\"";
  std::size_t barras = 0;
  for (const wchar_t c : a) {
    if (c == L'\\') {
      ++barras;
      continue;
    }
    r.append(c == L'"' ? 2 * barras + 1 : barras, L'\\');
    barras = 0;
    r.push_back(c);
  }
  r.append(2 * barras, L'\\');
  r.push_back(L'"');
  return r;
}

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

void preparar_ponto_flutuante() {
  if (relatorios_math == nullptr) {
    relatorios_math = new RelatoriosMath{
        texto_do_relatorio(falha_matematica(numero::invalida)),
        texto_do_relatorio(falha_matematica(numero::divisao_por_zero)),
        texto_do_relatorio(falha_matematica(numero::estouro)),
    };
    AddVectoredExceptionHandler(1, ao_erro_de_ponto_flutuante);
  }
  armar_armadilhas();
}

void armar_armadilhas() {
  limpar_flags_x87();
  definir_palavra_de_controle_x87(static_cast<unsigned short>((palavra_de_controle_x87() | flags) & ~graves));
  _mm_setcsr((_mm_getcsr() & ~(sse_mascaras | flags)) | (sse_mascaras & ~(graves << 7)));
}

AmbienteFP suspender_armadilhas() {
  AmbienteFP salvo{};
  salvo.ambiente.__control_word = palavra_de_controle_x87();
  salvo.ambiente.__mxcsr = _mm_getcsr();
  limpar_flags_x87();
  definir_palavra_de_controle_x87(static_cast<unsigned short>(salvo.ambiente.__control_word | flags));
  _mm_setcsr((salvo.ambiente.__mxcsr | sse_mascaras) & ~flags);
  return salvo;
}

void restaurar_armadilhas(const AmbienteFP& salvo) {
  limpar_flags_x87();
  definir_palavra_de_controle_x87(salvo.ambiente.__control_word);
  _mm_setcsr(salvo.ambiente.__mxcsr);
}

void limpar_excecoes() {
  limpar_flags_x87();
  _mm_setcsr(_mm_getcsr() & ~flags);
}

bool houve_excecao_grave() { return ((_mm_getcsr() | palavra_de_estado_x87()) & graves) != 0; }

void preparar_erro_padrao() { _setmode(_fileno(stderr), _O_BINARY); }

void preparar_interrupcao() { SetConsoleCtrlHandler(ao_controle_do_console, TRUE); }

int nucleos_do_processo() {
  DWORD_PTR processo = 0, sistema = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &processo, &sistema)) return 1;
  const int n = __builtin_popcountll(static_cast<unsigned long long>(processo));
  return n > 0 ? n : 1;
}

// Large pages need a privilege that ordinary accounts lack: the request is
// left out.
void paginas_grandes(void*, std::size_t) {}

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

bool erro_padrao_e_terminal() {
  const HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  DWORD modo = 0;
  if (!GetConsoleMode(h, &modo)) return false;
  // Without the console's VT mode the escape sequence that clears the line
  // would show as text.
  return (modo & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         SetConsoleMode(h, modo | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

std::uint64_t memoria_disponivel() {
  MEMORYSTATUSEX m;
  m.dwLength = sizeof m;
  if (!GlobalMemoryStatusEx(&m)) return UINT64_MAX;
  return m.ullAvailPhys;
}

std::FILE* abrir_arquivo(const std::string& nome, const char* modo) {
  return _wfopen(largo(nome).c_str(), largo(modo).c_str());
}

bool arquivo_existe(const std::string& nome) {
  return GetFileAttributesW(largo(nome).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool substituir_arquivo(const std::string& origem, const std::string& destino) {
  return MoveFileExW(largo(origem).c_str(), largo(destino).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
         0;
}

ResultadoGravacao gravar_arquivo_inteiro(const std::string& nome, std::string_view bytes) {
  const std::wstring alvo = largo(nome);

  // 1. An existing file must be one this run may write, and a file on disk.
  HANDLE h = CreateFileW(alvo.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    const bool disco = GetFileType(h) == FILE_TYPE_DISK;
    CloseHandle(h);
    if (!disco) return {Gravacao::sem_abertura, "not a regular file"};
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    return falhou(Gravacao::sem_abertura, GetLastError());
  }

  // 2. A new file of its own in the same folder, which an interrupt from
  //    its creation on removes.
  const auto barra = nome.find_last_of("/\\");
  const std::string pasta = barra == std::string::npos ? std::string() : nome.substr(0, barra + 1);
  std::wstring temporario;
  AcquireSRWLockExclusive(&trava_temporario);
  for (int tentativa = 0;; ++tentativa) {
    temporario = largo(pasta + ".calor2d-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(tentativa) + ".tmp");
    // Shared for deletion: the interrupt handler removes it by name while
    // it is open here.
    h = CreateFileW(temporario.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    if (h != INVALID_HANDLE_VALUE) break;
    const DWORD erro = GetLastError();
    if (erro != ERROR_FILE_EXISTS || tentativa == 99) {
      ReleaseSRWLockExclusive(&trava_temporario);
      return falhou(Gravacao::sem_abertura, erro);
    }
  }
  temporario_em_curso = &temporario;
  ReleaseSRWLockExclusive(&trava_temporario);

  const auto desistir = [&](DWORD erro) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    AcquireSRWLockExclusive(&trava_temporario);
    DeleteFileW(temporario.c_str());
    temporario_em_curso = nullptr;
    ReleaseSRWLockExclusive(&trava_temporario);
    return falhou(Gravacao::sem_escrita, erro);
  };

  // 3. Every byte, flushed to disk, the file closed; only then the move.
  const char* p = bytes.data();
  std::size_t falta = bytes.size();
  while (falta > 0) {
    const DWORD pedido = static_cast<DWORD>(std::min<std::size_t>(falta, 1u << 30));
    DWORD n = 0;
    if (!WriteFile(h, p, pedido, &n, nullptr) || n == 0) return desistir(GetLastError());
    p += n;
    falta -= n;
  }
  if (!FlushFileBuffers(h)) return desistir(GetLastError());
  const BOOL fechado = CloseHandle(h);
  h = INVALID_HANDLE_VALUE;
  if (!fechado) return desistir(GetLastError());
  AcquireSRWLockExclusive(&trava_temporario);
  const bool movido = MoveFileExW(temporario.c_str(), alvo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  const DWORD erro = GetLastError();
  if (movido) temporario_em_curso = nullptr;
  ReleaseSRWLockExclusive(&trava_temporario);
  if (!movido) return desistir(erro);
  return {};
}

}  // namespace calor2d
