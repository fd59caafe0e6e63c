// The platform module on Windows (built with mingw-w64). Names of files and
// commands are the program's Windows-1252 bytes, converted to UTF-16 for the
// system's wide functions, so that a name means the same file whatever code
// page the machine is set to.

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <xmmintrin.h>

#include <algorithm>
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
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return EPIPE;
    case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
    default: return EIO;
  }
}

ResultadoGravacao falhou(Gravacao estado, int erro) { return {estado, std::strerror(erro), false}; }

// The program's 8-bit text of a UTF-16 name, when every character of it
// has one.
bool estreito(const std::wstring& nome, std::string& texto) {
  BOOL perdeu = FALSE;
  texto.assign(nome.size() * 2 + 1, '\0');
  const int n = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, nome.data(), static_cast<int>(nome.size()),
                                    texto.data(), static_cast<int>(texto.size()), nullptr, &perdeu);
  texto.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return n > 0 && !perdeu;
}

// The file a symbolic link (or another reparse point) open in `h` leads to,
// when its name can be written in the program's 8-bit text.
bool destino_do_link(HANDLE h, std::string& destino) {
  std::wstring caminho(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, caminho.data(), static_cast<DWORD>(caminho.size()), VOLUME_NAME_DOS);
  if (n >= caminho.size()) {
    caminho.resize(n);
    n = GetFinalPathNameByHandleW(h, caminho.data(), n, VOLUME_NAME_DOS);
  }
  if (n == 0 || n >= caminho.size()) return false;
  caminho.resize(n);
  if (caminho.rfind(L"\\\\?\\", 0) == 0 && caminho.size() > 6 && caminho[5] == L':') caminho.erase(0, 4);
  return estreito(caminho, destino);
}

HANDLE handle_de(std::intptr_t arquivo) { return reinterpret_cast<HANDLE>(arquivo); }

// The device a name stands for, by the system's own rule
// (RtlIsDosDeviceName_U of ntdll, which every process has loaded): its
// reserved name, such as "com1" for "sub\com1.txt", or empty for a file's
// name.
std::wstring dispositivo_do_nome(const std::wstring& nome) {
  using Regra = ULONG(NTAPI*)(PCWSTR);
  static const auto regra = reinterpret_cast<Regra>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlIsDosDeviceName_U")));
  if (regra == nullptr || nome.empty()) return {};
  // The offset of the device's name in the high word, its length in the
  // low one, both in bytes.
  const ULONG r = regra(nome.c_str());
  return nome.substr((r >> 16) / sizeof(wchar_t), (r & 0xFFFF) / sizeof(wchar_t));
}

bool e_o_dispositivo_nulo(const std::wstring& dispositivo) {
  return CompareStringOrdinal(dispositivo.c_str(), -1, L"NUL", -1, TRUE) == CSTR_EQUAL;
}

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

std::FILE* abrir_arquivo(const std::string& nome, const char* modo, bool& dispositivo) {
  const std::wstring largo_nome = largo(nome);
  dispositivo = !dispositivo_do_nome(largo_nome).empty();
  std::FILE* f = dispositivo ? nullptr : _wfopen(largo_nome.c_str(), largo(modo).c_str());
  if (f != nullptr && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)))) != FILE_TYPE_DISK) {
    std::fclose(f);
    f = nullptr;
    dispositivo = true;
  }
  return f;
}

bool arquivo_existe(const std::string& nome) {
  return GetFileAttributesW(largo(nome).c_str()) != INVALID_FILE_ATTRIBUTES;
}

ResultadoGravacao Gravador::abrir(const std::string& nome) {
  abandonar();
  resultado_ = {};
  temporario_.clear();
  regular_ = true;
  alvo_ = nome;

  // 1. What the name is now. A device's name is refused before anything
  //    is opened, and so is anything else that opens as no disk file (a
  //    pipe), but for the null device NUL, which is written in place
  //    through the handle opened here. An existing file must be one this
  //    run may write (a folder or a read-only file is refused); a symbolic
  //    link leads to the file it names.
  const std::wstring dispositivo = dispositivo_do_nome(largo(alvo_));
  const bool nulo = !dispositivo.empty() && e_o_dispositivo_nulo(dispositivo);
  if (!dispositivo.empty() && !nulo) return resultado_ = {Gravacao::sem_abertura, motivo_dispositivo(nome), false};
  const DWORD partilha = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE h = CreateFileW(largo(alvo_).c_str(), GENERIC_WRITE, partilha, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  bool existe = h != INVALID_HANDLE_VALUE;
  if (!existe && GetLastError() != ERROR_FILE_NOT_FOUND)
    return resultado_ = falhou(Gravacao::sem_abertura, errno_de(GetLastError()));
  if (existe && GetFileType(h) != FILE_TYPE_DISK) {
    if (!nulo) {
      CloseHandle(h);
      return resultado_ = {Gravacao::sem_abertura, motivo_dispositivo(nome), false};
    }
    regular_ = false;
    resultado_.no_lugar = true;
    resultado_.nulo = true;
    arquivo_ = reinterpret_cast<std::intptr_t>(h);
    return resultado_;
  }
  if (existe) {
    const DWORD atributos = GetFileAttributesW(largo(alvo_).c_str());
    std::string destino;
    if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        destino_do_link(h, destino))
      alvo_ = destino;
    CloseHandle(h);
  }

  // 2. A new file of its own in the same folder, so that the move stays
  //    within one volume, shared for deletion: the interrupt handler removes
  //    it by name while it is open here. A folder that takes no new file
  //    leaves the existing file to be written in place.
  const auto barra = alvo_.find_last_of("/\\");
  const std::string pasta = barra == std::string::npos ? std::string() : alvo_.substr(0, barra + 1);
  for (int tentativa = 0;; ++tentativa) {
    temporario_ = pasta + ".calor2d-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(tentativa) + ".tmp";
    const std::wstring t = largo(temporario_);
    AcquireSRWLockExclusive(&trava_temporario);
    h = CreateFileW(t.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD erro = GetLastError();
    if (h != INVALID_HANDLE_VALUE) temporario_em_curso = new std::wstring(t);
    ReleaseSRWLockExclusive(&trava_temporario);
    if (h != INVALID_HANDLE_VALUE) break;
    if ((erro != ERROR_FILE_EXISTS && erro != ERROR_ALREADY_EXISTS) || tentativa == 99) {
      temporario_.clear();
      if (existe && erro == ERROR_ACCESS_DENIED) {
        resultado_.no_lugar = true;
        h = CreateFileW(largo(alvo_).c_str(), GENERIC_WRITE, partilha, nullptr, TRUNCATE_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return resultado_ = falhou(Gravacao::sem_abertura, errno_de(GetLastError()));
        arquivo_ = reinterpret_cast<std::intptr_t>(h);
        return resultado_;
      }
      return resultado_ = falhou(Gravacao::sem_abertura, errno_de(erro));
    }
  }
  arquivo_ = reinterpret_cast<std::intptr_t>(h);
  return resultado_;
}

bool Gravador::escrever(std::string_view bytes) {
  if (arquivo_ == -1) return false;
  while (!bytes.empty()) {
    const DWORD pedido = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
    DWORD n = 0;
    if (!WriteFile(handle_de(arquivo_), bytes.data(), pedido, &n, nullptr) || n == 0) {
      desistir(Gravacao::sem_escrita, n == 0 && GetLastError() == ERROR_SUCCESS ? EIO : errno_de(GetLastError()));
      return false;
    }
    bytes.remove_prefix(n);
  }
  return true;
}

// Every byte flushed to disk (a device or a pipe has no disk to flush to),
// the file closed; only then the move, which replaces the listing.
ResultadoGravacao Gravador::concluir() {
  if (arquivo_ == -1) return resultado_;
  const HANDLE h = handle_de(arquivo_);
  if (regular_ && !FlushFileBuffers(h)) {
    desistir(Gravacao::sem_escrita, errno_de(GetLastError()));
    return resultado_;
  }
  arquivo_ = -1;
  if (!CloseHandle(h)) {
    desistir(Gravacao::sem_fechamento, errno_de(GetLastError()));
    return resultado_;
  }
  if (!temporario_.empty()) {
    AcquireSRWLockExclusive(&trava_temporario);
    const bool movido = MoveFileExW(largo(temporario_).c_str(), largo(alvo_).c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    const DWORD erro = GetLastError();
    if (movido) {
      delete temporario_em_curso;
      temporario_em_curso = nullptr;
    }
    ReleaseSRWLockExclusive(&trava_temporario);
    if (!movido) {
      desistir(Gravacao::sem_escrita, errno_de(erro));
      return resultado_;
    }
    temporario_.clear();
  }
  return resultado_;
}

void Gravador::abandonar() {
  if (arquivo_ != -1) CloseHandle(handle_de(arquivo_));
  arquivo_ = -1;
  if (!temporario_.empty()) {
    AcquireSRWLockExclusive(&trava_temporario);
    DeleteFileW(largo(temporario_).c_str());
    delete temporario_em_curso;
    temporario_em_curso = nullptr;
    ReleaseSRWLockExclusive(&trava_temporario);
    temporario_.clear();
  }
}

void Gravador::desistir(Gravacao estado, int erro) {
  const bool no_lugar = resultado_.no_lugar;
  abandonar();
  resultado_ = falhou(estado, erro);
  resultado_.no_lugar = no_lugar;
}

void* carregar_biblioteca(const std::string& nome, std::string& erro, bool) {
  erro = "no library is loaded at run time on Windows: " + nome;
  return nullptr;
}

void* simbolo_da_biblioteca(void*, const char*) { return nullptr; }

}  // namespace calor2d
