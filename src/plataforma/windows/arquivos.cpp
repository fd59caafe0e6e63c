// Files on Windows (built with mingw-w64): names of files are the
// program's Windows-1252 bytes, converted to UTF-16 for the system's wide
// functions, so that a name means the same file whatever code page the
// machine is set to; the writer's primitives; the console's interrupts,
// which must not leave its temporary file behind.

#include "plataforma/arquivos.hpp"

#include <windows.h>

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "plataforma/sistema.hpp"
#include "plataforma/windows/comum.hpp"

namespace calor2d {

namespace {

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

HANDLE handle_de(std::intptr_t arquivo) { return reinterpret_cast<HANDLE>(arquivo); }

}  // namespace

void preparar_interrupcao() { SetConsoleCtrlHandler(ao_controle_do_console, TRUE); }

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

// A device's name is none; a pipe that opens under some other name
// abrir_arquivo closes again.
bool arquivo_de_disco(const std::string& nome) {
  const std::wstring largo_nome = largo(nome);
  const DWORD atributos = GetFileAttributesW(largo_nome.c_str());
  return atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         dispositivo_do_nome(largo_nome).empty();
}

namespace sistema {

const char* const separadores = "/\\";

// A device's name is refused before anything is opened, and so is anything
// else that opens as no disk file (a pipe), but for the null device NUL,
// written in place through the handle opened here. An existing file must be
// one this run may write (a folder or a read-only file is refused); a
// symbolic link leads to the file it names.
Alvo examinar(const std::string& nome) {
  Alvo a;
  a.nome = nome;
  const std::wstring dispositivo = dispositivo_do_nome(largo(nome));
  const bool nulo = !dispositivo.empty() && e_o_dispositivo_nulo(dispositivo);
  if (!dispositivo.empty() && !nulo) {
    a.recusa = motivo_dispositivo(nome);
    return a;
  }
  const HANDLE h = CreateFileW(largo(nome).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  a.existe = h != INVALID_HANDLE_VALUE;
  if (!a.existe) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND) a.erro = errno_de(GetLastError());
    return a;
  }
  if (GetFileType(h) != FILE_TYPE_DISK) {
    if (nulo) {
      a.no_lugar = reinterpret_cast<std::intptr_t>(h);
      a.nulo = true;
    } else {
      CloseHandle(h);
      a.recusa = motivo_dispositivo(nome);
    }
    return a;
  }
  const DWORD atributos = GetFileAttributesW(largo(nome).c_str());
  std::string destino;
  if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
      destino_do_link(h, destino))
    a.nome = destino;
  CloseHandle(h);
  return a;
}

// Shared for deletion (the interrupt handler removes it by name while it is
// open here), and for nothing else: while a handle of it is open, no other
// run can open it to remove it, which is its lock. The duplicate keeps the
// file open, and so locked, through the rename.
std::intptr_t criar_temporario(const std::string& nome, std::intptr_t& trava, int& erro) {
  trava = nenhum;
  const std::wstring t = largo(nome);
  AcquireSRWLockExclusive(&trava_temporario);
  const HANDLE h =
      CreateFileW(t.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  erro = errno_de(GetLastError());
  if (h != INVALID_HANDLE_VALUE) temporario_em_curso = new std::wstring(t);
  ReleaseSRWLockExclusive(&trava_temporario);
  if (h == INVALID_HANDLE_VALUE) return nenhum;
  HANDLE segundo = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &segundo, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    erro = errno_de(GetLastError());
    CloseHandle(h);
    remover_temporario(nome);
    return nenhum;
  }
  trava = reinterpret_cast<std::intptr_t>(segundo);
  return reinterpret_cast<std::intptr_t>(h);
}

void soltar(std::intptr_t trava) { CloseHandle(handle_de(trava)); }

// Opened for reading and deletion, which fails while the run that wrote it
// holds it open; removed when that handle is closed.
bool remover_abandonado(const std::string& nome) {
  const HANDLE h = CreateFileW(largo(nome).c_str(), GENERIC_READ | DELETE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  CloseHandle(h);
  return GetFileAttributesW(largo(nome).c_str()) == INVALID_FILE_ATTRIBUTES;
}

std::intptr_t abrir_no_lugar(const std::string& nome, int& erro) {
  const HANDLE h = CreateFileW(largo(nome).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  erro = errno_de(GetLastError());
  return h != INVALID_HANDLE_VALUE ? reinterpret_cast<std::intptr_t>(h) : nenhum;
}

// A new file takes the folder's permissions: nothing to copy.
int copiar_permissoes(std::intptr_t, const Alvo&) { return 0; }

int escrever(std::intptr_t arquivo, std::string_view bytes, bool) {
  while (!bytes.empty()) {
    const DWORD pedido = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
    DWORD n = 0;
    if (!WriteFile(handle_de(arquivo), bytes.data(), pedido, &n, nullptr) || n == 0)
      return n == 0 && GetLastError() == ERROR_SUCCESS ? EIO : errno_de(GetLastError());
    bytes.remove_prefix(n);
  }
  return 0;
}

// Everything goes through the cache, and FlushFileBuffers at the end.
bool escrever_direto(std::intptr_t) { return false; }

int descarregar(std::intptr_t arquivo) {
  return FlushFileBuffers(handle_de(arquivo)) ? 0 : errno_de(GetLastError());
}

int fechar(std::intptr_t arquivo) { return CloseHandle(handle_de(arquivo)) ? 0 : errno_de(GetLastError()); }

// Replacing and writing through.
int renomear_temporario(const std::string& temporario, const std::string& alvo) {
  AcquireSRWLockExclusive(&trava_temporario);
  const bool movido = MoveFileExW(largo(temporario).c_str(), largo(alvo).c_str(),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  const DWORD erro = GetLastError();
  if (movido) {
    delete temporario_em_curso;
    temporario_em_curso = nullptr;
  }
  ReleaseSRWLockExclusive(&trava_temporario);
  return movido ? 0 : errno_de(erro);
}

void remover_temporario(const std::string& temporario) {
  AcquireSRWLockExclusive(&trava_temporario);
  DeleteFileW(largo(temporario).c_str());
  delete temporario_em_curso;
  temporario_em_curso = nullptr;
  ReleaseSRWLockExclusive(&trava_temporario);
}

bool pasta_fechada(int erro) { return erro == EACCES; }

bool ja_existe(int erro) { return erro == EEXIST; }

}  // namespace sistema

}  // namespace calor2d
