#pragma once
// The primitives of each system that the atomic writer's policy
// (gravador.cpp) is written over; posix/arquivos.cpp and
// windows/arquivos.cpp define them. Failures are errno values (a Windows
// error code is first turned into the errno value that says the same), so
// that the policy and the reports read them alike on both systems.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace calor2d::sistema {

// A handle of an open file, or none.
inline constexpr std::intptr_t nenhum = -1;

// What a name is now, as the writer sees it.
struct Alvo {
  std::string nome;                 // the name, links followed where the system can
  bool existe = false;              // a file of that name exists, and this run may write it
  std::intptr_t no_lugar = nenhum;  // a device or a pipe, opened for writing in place
  bool nulo = false;                // Windows: that device is NUL
  int erro = 0;                     // the name cannot be written: the system's reason
  std::string recusa;               // ... or this one (a Windows device)
  unsigned permissoes = 0;          // POSIX: the bits of the existing file
};
Alvo examinar(const std::string& nome);

// The characters that end a folder in a name ("/"; "/\" on Windows).
extern const char* const separadores;

// Creates the new file `nome`, which must not exist yet, for writing, and
// locks it: from its creation on an interrupt removes it. Its handle, or
// nenhum with the reason in `erro` (EEXIST also when another run took the
// lock first). `trava` is a second handle of the file that holds the lock
// until soltar, past the closing of the first: the rename comes after it.
//   POSIX: flock on the open file, which `trava` (a dup) shares; a file
//   system without locks leaves the file unlocked.
//   Windows: the file is open to no other reader (its share mode), and
//   `trava` (a duplicate) keeps it so.
std::intptr_t criar_temporario(const std::string& nome, std::intptr_t& trava, int& erro);
void soltar(std::intptr_t trava);
// Removes the file `nome` when it is a temporary file whose lock no run
// holds: one left by a run killed while it wrote. True when the name is
// free after it.
bool remover_abandonado(const std::string& nome);
// Opens the existing file `nome` for writing in place, cut to nothing.
std::intptr_t abrir_no_lugar(const std::string& nome, int& erro);
// Gives the new file the permission bits of the one it replaces (POSIX).
int copiar_permissoes(std::intptr_t arquivo, const Alvo& alvo);
// Writes every byte; `regular` is false for a device or a pipe.
int escrever(std::intptr_t arquivo, std::string_view bytes, bool regular);
// Asks that what is written to the new file `arquivo` go straight to the
// disk, past the system's cache: no copy into the cache, the disk at work
// while the rest is being made, and little left for the flush at the end
// (Linux: O_DIRECT). True when granted: the pieces then come from memory
// aligned to bloco_direto, in whole blocks of it but the last. A piece the
// file system will not take straight (the last one, a file system with
// rules of its own) goes through the cache, and so does the rest of the
// file. Other systems: false, and everything goes through the cache.
inline constexpr std::size_t bloco_direto = 4096;
bool escrever_direto(std::intptr_t arquivo);
// Flushes a regular file's bytes to disk.
int descarregar(std::intptr_t arquivo);
int fechar(std::intptr_t arquivo);
// Puts the new file in the place of `alvo`; from then on an interrupt no
// longer removes it.
int renomear_temporario(const std::string& temporario, const std::string& alvo);
// Removes the new file, and with it the interrupt's duty to.
void remover_temporario(const std::string& temporario);

// The system's folder-closed and name-taken reasons, as errno values.
bool pasta_fechada(int erro);
bool ja_existe(int erro);

}  // namespace calor2d::sistema
